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

[[noreturn]] inline void throwDamage(const std::string& path, const std::string& what) {
  throw IndexFault(e4index, "Damaged index file " + path + ": " + what);
}

}  // namespace xb
