/*
 * Locks tables one by one and lists them in held_, which release() walks backwards to unlock; End
 * and the destructor share that path, but only End raises a failed unlock.
 */
#include "data/AppendBatch.h"

#include <exception>

#include "compat/Data4.h"
#include "data/TCB4Database.h"

namespace data {

AppendBatch::AppendBatch(const std::vector<TCB4Table*>& tables) {
  try {
    for (TCB4Table* t : tables) {
      if (t->HoldLocks || t->GetDatabase().InTransaction()) continue;
      // Listed before the lock is tried, so that a refusal also resets this table's HoldLocks in
      // the catch block.
      held_.push_back(t);
      t->HoldLocks = true;
      t->Check(d4lockAppend(t->Handle()));
    }
  } catch (...) {
    release(false);
    throw;
  }
}

AppendBatch::~AppendBatch() {
  release(false);
}

void AppendBatch::End() {
  release(true);
}

void AppendBatch::release(bool raise) {
  std::exception_ptr failure;
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    TCB4Table& t = **it;
    t.HoldLocks = false;
    try {
      t.Check(d4unlock(t.Handle()));
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  // Emptied so that the destructor has nothing left to unlock after End.
  held_.clear();
  if (raise && failure) std::rethrow_exception(failure);
}

}  // namespace data
