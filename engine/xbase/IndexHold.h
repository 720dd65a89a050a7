#pragma once
#include <exception>

#include "xbase/FileLock.h"
#include "xbase/IndexPageFile.h"

namespace xb {

// A hold on an index file for the length of a scope: shared to read,
// exclusive to write. code() is 0 when taken, else r4locked or an error.
// An optimistic read hold may throw IndexStale (see IndexPageFile).
class IndexHold {
 public:
  IndexHold(IndexPageFile& file, const LockPolicy& policy, bool write, bool optimistic = false)
      : file_(file), exceptions_(std::uncaught_exceptions()) {
    code_ = write ? file.holdWrite(policy) : file.holdRead(policy, optimistic);
  }
  // Leaving by an exception drops the changes instead of writing them.
  ~IndexHold() noexcept(false) {
    if (code_ == 0) file_.release(std::uncaught_exceptions() == exceptions_);
  }
  IndexHold(const IndexHold&) = delete;
  IndexHold& operator=(const IndexHold&) = delete;
  int code() const { return code_; }

 private:
  IndexPageFile& file_;
  int code_;
  int exceptions_;
};

}  // namespace xb
