#pragma once
// An error of the client dataset with the platform's error code (9729 is a
// key violation), so that windows can tell it apart from other failures.
#include "dataset/DatabaseError.h"

namespace cds {

inline constexpr int kKeyViolation = 9729;

class ClientDataSetError : public ds::DatabaseError {
 public:
  ClientDataSetError(int code, const std::string& message)
      : ds::DatabaseError(message), code_(code) {}
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

}  // namespace cds
