/*
 * Keeps the engine instance behind the C calls: its start and end, its settings, its list of open
 * tables and its pending error code. Settings exist twice, as plain members that callers write and
 * as the engine's own copy; core() carries the first over to the second, so a changed member takes
 * effect at the next call that passes through core(). Tables are owned by dataList and leave it
 * through d4close, which code4close repeats until the list is empty.
 */
#include "compat/Code4.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "compat/Core4.h"
#include "compat/Data4.h"
#include "remote/RemoteLink.h"
#include "remote/RemoteTable.h"

namespace {

// The setting members have no initialisers of their own, so both the constructor and code4init
// depend on this. The values come from a fresh EngineSettings, except singleOpen, which core()
// does not hand over either.
void loadDefaults(CODE4* cb) {
  const xb::EngineSettings d;
  cb->compatibility = d.compatibility;
  cb->accessMode = d.accessMode;
  cb->autoOpen = d.autoOpen;
  cb->safety = d.safety;
  cb->readOnly = d.readOnly;
  cb->lockAttempts = d.lockAttempts;
  cb->lockDelay = d.lockDelay;
  cb->log = d.log;
  cb->errOff = d.errOff;
  cb->errOpen = d.errOpen;
  cb->errCreate = d.errCreate;
  cb->errFieldName = d.errFieldName;
  cb->errExpr = d.errExpr;
  cb->errTagName = d.errTagName;
  cb->errGo = d.errGo;
  cb->errSkip = d.errSkip;
  cb->errDefaultUnique = d.errDefaultUnique;
  cb->singleOpen = 1;
  cb->memSizeBlock = d.memoBlockSize;
}

// With the setting at 1, a value of 0 stores 0 and answers 1, while r4check answers 1 and stores
// nothing.
int change(int& setting, int value) {
  const int old = setting;
  if (value != r4check) setting = value;
  return old;
}

}  // namespace

namespace compat4 {

// Any non-zero int counts as true for the engine's flags. A new setting needs a line here as well
// as in loadDefaults, or the engine never sees what the caller wrote.
xb::Engine& core(CODE4* cb) {
  xb::EngineSettings& s = cb->engine.settings;
  s.compatibility = cb->compatibility;
  s.accessMode = cb->accessMode;
  s.autoOpen = cb->autoOpen != 0;
  s.safety = cb->safety != 0;
  s.readOnly = cb->readOnly != 0;
  s.lockAttempts = cb->lockAttempts;
  s.lockDelay = cb->lockDelay;
  s.log = cb->log;
  s.errOff = cb->errOff != 0;
  s.errOpen = cb->errOpen != 0;
  s.errCreate = cb->errCreate != 0;
  s.errFieldName = cb->errFieldName != 0;
  s.errExpr = cb->errExpr != 0;
  s.errTagName = cb->errTagName != 0;
  s.errGo = cb->errGo != 0;
  s.errSkip = cb->errSkip != 0;
  s.errDefaultUnique = cb->errDefaultUnique != 0;
  s.memoBlockSize = cb->memSizeBlock;
  return cb->engine;
}

int report(CODE4* cb, int code, std::string_view detail) {
  return cb->engine.error(code, xb::Engine::errorText(code), detail);
}

}  // namespace compat4

CODE4St::CODE4St() {
  loadDefaults(this);
}

// This body runs before the members are destroyed. The remote link is declared last and so would
// go first, and server tables need it to close.
CODE4St::~CODE4St() {
  code4close(this);
}

int code4init(CODE4* cb) {
  if (cb->initialized) code4close(cb);
  // Dropped only after the tables are closed, as closing a server table still goes through the
  // link.
  cb->remote.reset();
  loadDefaults(cb);
  // Resets the whole structure, and with it settings that have no member in CODE4, such as the
  // index extension.
  cb->engine.settings = xb::EngineSettings{};
  cb->engine.setErrorCode(0);
  cb->engine.setErrorFile({});
  cb->initialized = 1;
  return r4success;
}

int code4initLow(CODE4* cb, long /*version*/) {
  return code4init(cb);
}

CODE4* code4initP() {
  auto* cb = new CODE4St;
  cb->allocated = true;
  code4init(cb);
  return cb;
}

int code4initUndo(CODE4* cb) {
  if (cb == nullptr) return xb::e4parm;
  const int rc = code4close(cb);
  cb->remote.reset();
  cb->initialized = 0;
  // cb is gone after this, so rc was taken before. The destructor calls code4close once more and
  // finds the list empty.
  if (cb->allocated) delete cb;
  return rc;
}

int code4close(CODE4* cb) {
  int rc = r4success;
  // Closed from the last opened to the first, as each close unregisters itself.
  while (!cb->dataList.empty()) {
    const int r = d4close(cb->dataList.back().get());
    // Keeps the first failure and goes on closing. The loop still ends, because d4close takes the
    // table off the list even when its close fails.
    if (r < 0 && rc == r4success) rc = r;
  }
  return rc;
}

int code4unlock(CODE4* cb) {
  cb->engine.unlockAll();  // local tables (and the server tables' images)
  return cb->remote ? xb::remote::unlockAll(cb) : r4success;
}

// When two tables share an alias, the one opened first is found.
DATA4* code4data(CODE4* cb, const char* alias) {
  if (cb == nullptr || alias == nullptr) return nullptr;
  for (auto& d : cb->dataList)
    if (strcasecmp(d4alias(d.get()), alias) == 0) return d.get();
  return nullptr;
}

DATA4* code4dataNext(CODE4* cb, DATA4* d) {
  auto& list = cb->dataList;
  if (d == nullptr) return list.empty() ? nullptr : list.front().get();
  // Written as i + 1 < size() because size() - 1 would wrap around on an empty list. The last
  // table, and a handle that is not listed, both give null.
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i].get() == d) return list[i + 1].get();
  return nullptr;
}

int code4dataCount(CODE4* cb) {
  return static_cast<int>(cb->dataList.size());
}

int code4accessMode(CODE4* cb, int v) {
  return change(cb->accessMode, v);
}
int code4autoOpen(CODE4* cb, int v) {
  return change(cb->autoOpen, v);
}
int code4compatibility(CODE4* cb, int v) {
  return change(cb->compatibility, v);
}
int code4errDefaultUnique(CODE4* cb, int v) {
  return change(cb->errDefaultUnique, v);
}
int code4errExpr(CODE4* cb, int v) {
  return change(cb->errExpr, v);
}
int code4errFieldName(CODE4* cb, int v) {
  return change(cb->errFieldName, v);
}
int code4errGo(CODE4* cb, int v) {
  return change(cb->errGo, v);
}
int code4errOff(CODE4* cb, int v) {
  return change(cb->errOff, v);
}
int code4errOpen(CODE4* cb, int v) {
  return change(cb->errOpen, v);
}
int code4errCreate(CODE4* cb, int v) {
  return change(cb->errCreate, v);
}
int code4errSkip(CODE4* cb, int v) {
  return change(cb->errSkip, v);
}
int code4errTagName(CODE4* cb, int v) {
  return change(cb->errTagName, v);
}
int code4lockAttempts(CODE4* cb, int v) {
  return change(cb->lockAttempts, v);
}
int code4lockDelay(CODE4* cb, int v) {
  return change(cb->lockDelay, v);
}
int code4log(CODE4* cb, int v) {
  return change(cb->log, v);
}
int code4readOnly(CODE4* cb, int v) {
  return change(cb->readOnly, v);
}
int code4safety(CODE4* cb, int v) {
  return change(cb->safety, v);
}
int code4singleOpen(CODE4* cb, int v) {
  return change(cb->singleOpen, v);
}

// The pointer leads into the engine's settings, so it must not be kept across code4init, which
// replaces them.
const char* code4indexExtension(CODE4* cb) {
  return cb->engine.settings.indexExtension.c_str();
}

int code4errorCode(CODE4* cb, int code) {
  const int old = cb->engine.errorCode();
  if (code != r4check) cb->engine.setErrorCode(code);
  return old;
}

int code4exitTest(CODE4* cb) {
  const int code = cb->engine.errorCode();
  // Only negative codes are errors; a positive one passes as success.
  if (code >= 0) return r4success;
  if (cb->exitHandler) {
    cb->exitHandler(code);
    // A handler that returns leaves the program running and the tables open.
    return code;
  }
  // Tables are closed (and their buffers written) before the program ends.
  code4close(cb);
  // std::exit does not unwind the stack, so a CODE4 that lives there would not run its destructor.
  std::exit(EXIT_FAILURE);
}

int code4optAll(CODE4*) {
  return r4success;
}
int code4logOpenOff(CODE4*) {
  return r4success;
}
int code4tranStatus(CODE4*) {
  return 0;
}

int code4connect(CODE4* cb, const char* server, const char* processId, const char* user,
                 const char* password, const char*) {
  if (cb == nullptr) return xb::e4parm;
  return xb::remote::connect(cb, server, processId, user, password);
}

const char* code4lockUserId(CODE4*) {
  return "";
}
const char* code4lockNetworkId(CODE4*) {
  return "";
}
