#include "hublib/RecordMove.h"

#include <cstring>
#include <string>

#include "compat/Expr4.h"
#include "hublib/EngineShutdown.h"
#include "hublib/Environment.h"
#include "hublib/Globals.h"
#include "hublib/Host.h"
#include "hublib/LocalText.h"
#include "hublib/Messages.h"

namespace hub {

namespace {

// The key of the current record in that tag.
std::string currentKey(DATA4* data, TAG4* tag) {
  EXPR4* e = expr4parse(data, t4expr(tag));
  if (!e) return {};
  char* value = nullptr;
  const int len = expr4vary(e, &value);
  std::string key = len > 0 && value ? std::string(value, static_cast<std::size_t>(len)) : "";
  expr4free(e);
  return key;
}

bool keyBegins(const std::string& recordKey, const char* key) {
  const std::size_t n = std::strlen(key);
  return recordKey.size() >= n && recordKey.compare(0, n, key) == 0;
}

// The selected tag; a missing one is reported and the default tag, which the
// engine seeks in, serves.
TAG4* keyTag(DATA4* data, const char* source) {
  TAG4* tag = d4tagSelected(data);
  if (tag) return tag;
  reportCheck(source, __LINE__, "cur_tag==NULL");
  return d4tagDefault(data);
}

// Steps over deleted records; a refused step (an engine error is pending)
// ends the walk rather than repeating for ever.
void skipDeleted(DATA4* data, long step) {
  while (!d4bof(data) && !d4eof(data) && d4deleted(data)) {
    if (d4skip(data, step) < 0) return;
  }
}

// The end of file even while an engine error is pending, so that a loop over
// the key's records finds none; the error stays pending.
void forceEof(DATA4* data) {
  const int pending = data->codeBase->errorCode;
  data->codeBase->errorCode = 0;
  d4goEof(data);
  data->codeBase->errorCode = pending;
}

}  // namespace

void top1(DATA4* data, const char* file, std::uint32_t line) {
  traceAt(file, line);
  d4top(data);
  while (!d4eof(data) && d4deleted(data)) {
    if (d4skip(data, 1) < 0) break;
    if (d4eof(data)) {
      d4skip(data, -1);
      break;
    }
  }
}

void bottom1(DATA4* data, const char* file, std::uint32_t line) {
  traceAt(file, line);
  d4bottom(data);
  skipDeleted(data, -1);
}

void go1(DATA4* data, long recno, const char* file, std::uint32_t line) {
  traceAt(file, line);
  setGlobal(debug_info, "go(" + std::to_string(recno) + ")");
  d4go(data, recno);
  setGlobal(debug_info, " ");
}

void skip1(Code4* cb, DATA4* data, long n, const char* file, std::uint32_t line) {
  traceAt(file, line);
  if (n == 0) return;
  d4skip(data, n);
  const long step = n > 0 ? 1 : -1;
  while (!d4bof(data) && !d4eof(data) && d4deleted(data)) {
    if (d4skip(data, step) >= 0) continue;
    if (yn_msg(localText("skip 錯誤,索引檔有問題,中止程式?(y/n)",
                         "skip 错误,索引档有问题,中止程式?(y/n)")) == 1) {
      code4close(cb);
      shutdownEngines();
      host().endProgram({});
    }
    return;
  }
}

int seek1(DATA4* data, const char* key, const char* file, std::uint32_t line) {
  setGlobal(debug_info, std::string("seek(") + key + ")");
  traceAt(file, line);
  int rc;
  if (key[0] == '\0') {
    top1(data, file, line);
    rc = 0;
  } else {
    rc = d4seek(data, key);
    if (rc == 0) {
      skipDeleted(data, 1);
      if (d4eof(data)) {
        rc = 3;
      } else {
        TAG4* tag = keyTag(data, "p0mov");
        rc = tag && keyBegins(currentKey(data, tag), key) ? 0 : 2;
      }
    } else if (rc == 2) {
      skipDeleted(data, 1);
      rc = d4eof(data) ? 3 : 2;
    }
  }
  setGlobal(debug_info, " ");
  return rc;
}

int rel_seek1(DATA4* data, const char* key, const char* file, std::uint32_t line) {
  const int rc = seek1(data, key, file, line);
  if (rc != 0) forceEof(data);
  return rc;
}

int rel_skip2(Code4* cb, DATA4* data, const char* key) {
  TAG4* tag = keyTag(data, "p0mov");
  if (tag && !d4eof(data) && keyBegins(currentKey(data, tag), key))
    skip1(cb, data, 1, "p0mov", __LINE__);
  if (!tag || d4eof(data) || !keyBegins(currentKey(data, tag), key)) {
    forceEof(data);
    return 2;
  }
  return 1;
}

void do1(const char* file, std::uint32_t line) {
  traceAt(file, line);
}

}  // namespace hub
