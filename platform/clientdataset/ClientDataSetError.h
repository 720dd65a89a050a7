#pragma once
// An error of the client dataset with the platform's error code (9729 is a
// key violation), so that windows can tell it apart from other failures.
#include "dataset/DatabaseError.h"

namespace cds {

inline constexpr int kKeyViolation = 9729;
// A row another user changed or removed since it was fetched: applying
// the edits over it would lose that user's work.
inline constexpr int kRecordChanged = 8708;

class ClientDataSetError : public ds::DatabaseError {
 public:
  ClientDataSetError(int code, const std::string& message)
      : ds::DatabaseError(message), code_(code) {}
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

[[noreturn]] inline void recordChangedError() {
  throw ClientDataSetError(kRecordChanged, "Record not found or changed by another user");
}

inline bool isRecordChanged(const std::exception& e) {
  const auto* c = dynamic_cast<const ClientDataSetError*>(&e);
  return c != nullptr && c->ErrorCode() == kRecordChanged;
}

}  // namespace cds
