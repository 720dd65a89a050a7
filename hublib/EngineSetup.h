#pragma once
#include "compat/Code4.h"

namespace hub {

// Puts an engine object into the library's fixed settings: initialised anew
// (shut down first when it was in use), production indexes not opened
// automatically, field-name and open errors on, safety on, read-write,
// shared access, errors appended to "c4err.log" in the working folder, no
// transaction log.
void d0init(Code4& cb);
// d0init; the further arguments are accepted and not used. Answers 0.
int d0initialize(Code4& cb, int, int, int, int, long);

// Keeps an engine object on the list of engines that a fatal error closes
// (so that what it holds is written) for the life of the watch. Declare it
// after the engine object, so that it goes first.
class EngineWatch {
 public:
  explicit EngineWatch(CODE4& cb);
  ~EngineWatch();
  EngineWatch(const EngineWatch&) = delete;
  EngineWatch& operator=(const EngineWatch&) = delete;

 private:
  CODE4& cb_;
};

}  // namespace hub
