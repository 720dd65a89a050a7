/*
 * Prepares an engine object and ties its closing to the shutdown list.
 */
#include "hublib/EngineSetup.h"

#include "compat/Error4.h"
#include "hublib/EngineShutdown.h"

namespace hub {

void d0init(Code4& cb) {
  if (cb.initialized) code4initUndo(&cb);
  code4initLow(&cb, c4engineVersion);
  cb.autoOpen = 0;
  cb.errFieldName = 1;
  cb.errOpen = 1;
  cb.safety = 1;
  cb.readOnly = 0;
  cb.accessMode = 0;
  error4file(&cb, "c4err.log", 0);
  code4logOpenOff(&cb);
}

int d0initialize(Code4& cb, int, int, int, int, long) {
  d0init(cb);
  return 0;
}

EngineWatch::EngineWatch(CODE4& cb) : cb_(cb) {
  // The engine's address is the key, so a second watch on the same engine replaces this step. The
  // step captures this and must be removed before the watch is gone.
  addShutdownStep(&cb_, [this] { code4close(&cb_); });
}

EngineWatch::~EngineWatch() {
  removeShutdownStep(&cb_);
}

}  // namespace hub
