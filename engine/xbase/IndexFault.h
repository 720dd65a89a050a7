#pragma once
#include <stdexcept>
#include <string>

#include "xbase/Codes.h"

namespace xb {

// Thrown inside the index layer when a file is damaged or cannot be read or
// written; the public calls catch it and answer its code and text.
class IndexFault : public std::runtime_error {
 public:
  IndexFault(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Thrown by a hold that read cached pages without the lock when it finds,
// on taking the lock for a page it lacks, that another process changed the
// file meanwhile: what the operation read may be mixed, so it starts again
// under the lock.
struct IndexStale {};

[[noreturn]] inline void throwDamage(const std::string& path, const std::string& what) {
  throw IndexFault(e4index, "Damaged index file " + path + ": " + what);
}

}  // namespace xb
