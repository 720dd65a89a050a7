/*
 * Fills the library's blank globals with defaults and resets its trace, message and relation
 * state. Values the host has set beforehand are kept, because each default is written only over a
 * blank text. The working folder comes first among the folders, since the data, server, temporary
 * and error-log folders fall back on it.
 */
#include "hublib/HubInit.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "hublib/Environment.h"
#include "hublib/Expressions.h"
#include "hublib/Globals.h"
#include "hublib/Relations.h"
#include "hublib/TextPad.h"

#ifndef HUBLIB_BUILD_DATE
// Without a date from the build, eight blanks keep compiler_day at its normal length.
#define HUBLIB_BUILD_DATE "        "
#endif

namespace hub {

namespace {

bool onlyBlanks(const char* text) {
  return empty(text) == 1;
}

// The working directory; "." when it does not fit into the global.
std::string workingDirectory() {
  char buf[sizeof current_dir];
  if (getcwd(buf, sizeof buf)) return buf;
  return ".";
}

// Folder of the running program, not of this library.
std::string executableFolder() {
  std::error_code ec;
  // The link leads to the running executable on Linux. When it cannot be read, the result is an
  // empty text and main_path becomes empty.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The error-log folder named by the environment, when it can be used.
std::string errorLogFolder() {
  const char* named = std::getenv("ERR");
  // Names are case-sensitive here, so the upper-case variable wins and the lower-case one is asked
  // only when it is absent.
  if (!named) named = std::getenv("err");
  // A folder that is missing or lacks read or write permission is passed over in favour of
  // current_dir, which must be filled by then.
  if (named && access(named, R_OK | W_OK) == 0) return named;
  return current_dir;
}

}  // namespace

void hub_init1(const char* sourceName, std::uint32_t line) {
  if (onlyBlanks(compiler_day)) setGlobal(compiler_day, HUBLIB_BUILD_DATE);

  // The test for null is needed because a string_view cannot be made from a null pointer.
  setGlobal(cpp_file, sourceName ? sourceName : "");
  traceAt(sourceName, line);
  cur_idx_ref = 0;
  attr_c = 1792;
  msg_t = 1;
  msg_cho = 1;
  ret_err = 0;
  clearLibraryExpression();
  r0mast = nullptr;

  if (isBlankGlobal(cus_str)) {
    setGlobal(cus_str,
              u4ncpy1(xb::codepage::fromUtf8(environment().organisationName, codePage()), 31));
  }
  // Must stay ahead of the lines below: they copy current_dir, and would otherwise hand on its
  // blanks.
  if (isBlankGlobal(current_dir)) setGlobal(current_dir, workingDirectory());
  if (isBlankGlobal(default_dir)) setGlobal(default_dir, current_dir);
  if (isBlankGlobal(main_path)) setGlobal(main_path, executableFolder());
  if (isBlankGlobal(server_dir)) setGlobal(server_dir, current_dir);
  if (isBlankGlobal(tmpfile_dir)) setGlobal(tmpfile_dir, current_dir);
  if (isBlankGlobal(errlog1_dir)) setGlobal(errlog1_dir, errorLogFolder());
}

}  // namespace hub
