#pragma once
#include <cstdint>
#include <string_view>

namespace xb {

class Table;

// Told about every record that reaches the file, so that indexes can follow.
// Calls come while the table holds the lock under which it writes.
class RecordObserver {
 public:
  virtual ~RecordObserver() = default;
  // After an append (oldImage empty) or a write of an existing record (a
  // delete mark or recall reaches the file this way too). Images include the
  // deletion byte. A negative answer becomes the result of the operation.
  // A single append to a shared table is told before its record is written:
  // tableKeeping and tableFlushed follow, around the record's write.
  virtual int recordWritten(Table& table, std::uint32_t recno, std::string_view oldImage,
                            std::string_view newImage) = 0;
  // False while there is nothing to keep in step (a set of indexes with no
  // file open): an append then needs neither a journal nor its record's lock.
  virtual bool following() const { return true; }
  // After the table wrote what it had gathered, still under its locks (at
  // flush, unlock, close, and before it waits for a lock): observers that
  // gathered changes for the table's batch write them now. A negative
  // answer becomes the result of the flush.
  virtual int tableFlushed(Table& /*table*/) { return 0; }
  // Before the table writes appended records whose keys an observer
  // gathered: what the observer will write at tableFlushed is kept in the
  // journal's next write, the one before the records (a single sync covers
  // both), while the keys themselves still reach the files after the
  // records. A negative answer becomes the result of the append.
  virtual int tableKeeping(Table& /*table*/) { return 0; }
  // After pack or zap: record numbers changed, rebuild from the file.
  virtual void tableRebuilt(Table& table) = 0;
  // Before the journal puts bytes back (a change failed, or a dead writer's
  // is rolled back): what observers gathered or cached of the files is no
  // longer the files', and a lock held for a batch is let go.
  virtual void tableRolledBack(Table& /*table*/) {}
  // Before the table closes; observers drop what they hold of it.
  virtual void tableClosing(Table& /*table*/) {}
};

}  // namespace xb
