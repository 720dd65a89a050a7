#pragma once
// The records one save adds to its tables, gathered per table under the
// table's append lock: the engine keeps one journal change and one index
// batch per table until the lock goes, instead of one of each per record.
// The locks are all taken before anything is written, so a table another
// program holds refuses the save while it has written nothing.
#include <vector>

#include "data/TCB4Table.h"

namespace data {

class AppendBatch {
 public:
  // Takes each table's append lock in turn, keeping every lock its writes
  // take until End. A refused lock raises the engine's error ("... (50)")
  // after letting go of the ones taken. A table whose locks are kept by
  // someone else already (HoldLocks, a transaction) is left to them.
  explicit AppendBatch(const std::vector<TCB4Table*>& tables);
  // Lets go of the locks, which writes what was gathered; raises when
  // that write fails.
  void End();
  // Lets go without a word when End was not reached (the save failed).
  ~AppendBatch();
  AppendBatch(const AppendBatch&) = delete;
  AppendBatch& operator=(const AppendBatch&) = delete;

 private:
  void release(bool raise);
  std::vector<TCB4Table*> held_;
};

}  // namespace data
