#pragma once
#include <cstddef>

namespace xb {

class Table;
class TableIndexes;

// A run of reads that counts as one read of the table, such as a page of
// rows for a grid. Each read on its own looks for other processes' changes
// (a dead writer's journal, the index files' change counters) before it
// reads; in a run these looks are made once, by its first read, and
// records that lie together in the file come with one read call. A change
// another process makes while the run lasts shows at the first read after
// it (the run reads as of its start, as one read would).
class ReadRun {
 public:
  // records: about how many records the run reads; forward: whether it
  // walks towards the end of the table's order or back. Without indexes,
  // only the table's own looks are shared. A run whose look fails is off:
  // each read then looks, and reports, on its own.
  ReadRun(Table& table, TableIndexes* indexes, bool forward, std::size_t records);
  ~ReadRun();
  ReadRun(const ReadRun&) = delete;
  ReadRun& operator=(const ReadRun&) = delete;

 private:
  Table& table_;
  TableIndexes* indexes_;
  bool on_;
};

}  // namespace xb
