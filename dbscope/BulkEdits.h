#pragma once
// Changes over many records of the open table: a field filled with one
// value or cleared, blanks and lone "0" texts cleaned up, records deleted
// (repeated keys, empty fields, the marked range, before or after the
// current record) and the marked range undeleted. Each first collects the
// records it will change (whole table in the current order, part of it, or
// the marked range) and then visits them by bookmark, so a walk that
// changes a key of the current order visits every record once, and a delete
// that moves the dataset on (deleted records hidden) skips none. Changes go
// through the dataset: the change stamps apply.
#include <QString>
#include <QVariant>

#include "ChangeStamps.h"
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
  // Deletes the current record and every one before it (Before) or after
  // it (After) in the current order; the count.
  enum class Side { Before, After };
  int DeleteFrom(Side side);
  // Deletes every record whose field shows no text; the count.
  int DeleteEmpty(const QString& field);
  // A field whose text is "0" exactly becomes empty; the count changed.
  int ClearZeroTexts(const QString& field);
  // A text beginning with a blank loses its outer blanks; a text beginning
  // with a double-byte character then loses every blank, half- and
  // full-width. The count changed.
  int SqueezeBlanks(const QString& field);
  // The new text of SqueezeBlanks for one value.
  static QString Squeezed(const QString& text);
  // Clears the deletion mark of every marked record, stamping it as an
  // undelete does; the count.
  int UndeleteMarked(ChangeStamps& stamps);

 private:
  std::vector<ds::Bookmark> collect(Over over);
  int change(Over over, const std::function<void()>& edit);
  // Edits the records whose field's new text differs; the count.
  int rewrite(const QString& field, const std::function<QString(const QString&)>& next);
  int remove(const std::vector<ds::Bookmark>& records);
  ScopeTable& scope_;
};

}  // namespace dbscope
