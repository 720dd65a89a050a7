/*
 * Passes the old interface's error calls on to the engine held in the CODE4. Both reporting calls
 * end in compat4::report and differ only in the detail text they build.
 */
#include "compat/Error4.h"

#include <fstream>
#include <string>

#include "compat/Core4.h"

const char* error4text(CODE4* cb, int code) {
  cb->errorTextBuffer = xb::Engine::errorText(code);
  return cb->errorTextBuffer.c_str();
}

int error4file(CODE4* cb, const char* name, int overwrite) {
  const std::string path = name ? name : "";
  if (!path.empty()) {
    // Tries the file before the engine learns its name, so on failure the engine's setting stays
    // untouched. Append mode creates a missing file and keeps an existing one's content.
    std::ofstream probe(path, overwrite ? std::ios::trunc : std::ios::app);
    if (!probe) return xb::e4create;
  }
  cb->engine.setErrorFile(path);
  return r4success;
}

int error4(CODE4* cb, int code, long extra) {
  return compat4::report(cb, code, extra ? std::to_string(extra) : std::string());
}

int error4describe(CODE4* cb, int code, long extra, const char* s1, const char* s2,
                   const char* s3) {
  std::string detail;
  for (const char* s : {s1, s2, s3}) {
    if (s == nullptr || *s == '\0') continue;
    if (!detail.empty()) detail += ' ';
    detail += s;
  }
  // Zero means no number: "a", null, "b" with 5 give "a b 5", with 0 "a b".
  if (extra) detail += (detail.empty() ? "" : " ") + std::to_string(extra);
  return compat4::report(cb, code, detail);
}

int error4set(CODE4* cb, int code) {
  return code4errorCode(cb, code);
}

int error4code(CODE4* cb) {
  return cb->engine.errorCode();
}
