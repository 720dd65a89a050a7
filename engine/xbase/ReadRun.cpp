/*
 * Begins a shared run on the table and then on its index files, and ends it in the reverse order.
 * If the table's begin fails, the index files are left alone and the destructor does nothing.
 */
#include "xbase/ReadRun.h"

#include "xbase/IndexFile.h"
#include "xbase/IndexPageFile.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace xb {

ReadRun::ReadRun(Table& table, TableIndexes* indexes, bool forward, std::size_t records)
    : table_(table), indexes_(indexes), on_(table.beginReadRun(forward, records) == 0) {
  if (!on_ || !indexes_) return;
  for (const auto& file : indexes_->files()) file->pages().beginRun();
}

ReadRun::~ReadRun() {
  if (!on_) return;
  if (indexes_)
    for (const auto& file : indexes_->files()) file->pages().endRun();
  table_.endReadRun();
}

}  // namespace xb
