#pragma once
// A bulk change of the open table under its file lock: taken once before the
// first record (refused: nothing is done), kept across every post, and let go
// at the end, when the indexes take the whole run at once. One lock and one
// change of the journal for the run instead of one per record. A file lock
// the user already held stays held.
#include "ScopeTable.h"

namespace dbscope {

class ImportLock {
 public:
  // Raises with the user's message when another user keeps the lock.
  explicit ImportLock(ScopeTable& scope);
  ~ImportLock();
  ImportLock(const ImportLock&) = delete;
  ImportLock& operator=(const ImportLock&) = delete;

  // Lets the lock go; raises when the run cannot be written out.
  void Release();

 private:
  ScopeTable& scope_;
  bool heldBefore_ = false;
  bool held_ = false;
};

}  // namespace dbscope
