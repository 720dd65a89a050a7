#pragma once
// Changes over many records of the open table: a field filled with one
// value or cleared, repeated keys deleted, the marked range deleted. Each
// first collects the records it will change (whole table in the current
// order, or the marked range) and then visits them by bookmark, so a walk
// that changes a key of the current order visits every record once.
// Changes go through the dataset: the change stamps apply.
#include <QString>
#include <QVariant>

#include "ScopeTable.h"
#include "dataset/DataSetTypes.h"

namespace dbscope {

class BulkEdits {
 public:
  enum class Over { Table, Marked };
  explicit BulkEdits(ScopeTable& scope) : scope_(scope) {}

  // The field takes text (as the field takes typed text) on every record.
  int Fill(const QString& field, const QString& text, Over over);
  // Numbers become 0, other fields empty.
  int Clear(const QString& field, Over over);
  // Deletes every record whose key (the chosen index's fields) equals the
  // previous kept record's; the first record is always kept. Over the
  // table, records already marked deleted are passed over. The count.
  int DeleteDuplicates(Over over);
  // Deletes the marked records; the count.
  int DeleteMarked();

 private:
  std::vector<ds::Bookmark> collect(Over over);
  int change(Over over, const std::function<void()>& edit);
  ScopeTable& scope_;
};

}  // namespace dbscope
