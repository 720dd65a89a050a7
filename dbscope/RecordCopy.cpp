/*
 * Copies records in two ways: OverwriteCurrent moves field values from a bookmarked source and
 * posts, while RecordText and Paste go through text and match fields by name. All of it works on
 * the one cursor of the scope's table.
 */
#include "RecordCopy.h"

#include <QSet>
#include <stdexcept>
#include <vector>

#include "CommaText.h"
#include "HeldValue.h"

namespace dbscope {

namespace {

bool binary(const ds::Field& f) {
  return f.IsBlob() && f.DataType() != ds::FieldType::Memo;
}

}  // namespace

bool RecordCopy::SetSource() {
  source_.clear();
  if (scope_.PhysicalRecNo() == 0) return false;  // an empty table
  source_ = scope_.Table.GetBookmark();
  return true;
}

void RecordCopy::OverwriteCurrent() {
  ds::DataSet& t = scope_.Table;
  if (!HasSource() || scope_.PhysicalRecNo() == 0) return;
  t.CheckBrowseMode();
  const ds::Bookmark target = t.GetBookmark();
  // Reading the source moves that cursor, so its values are held here until the target is current
  // again.
  std::vector<HeldValue> values;
  t.GotoBookmark(source_);
  for (int i = 0; i < t.FieldCount(); ++i) values.push_back(HeldValue::Take(t.Fields(i)));
  t.GotoBookmark(target);
  t.Edit();
  try {
    for (int i = 0; i < t.FieldCount(); ++i) values[static_cast<std::size_t>(i)].Put(t.Fields(i));
    t.Post();
  } catch (...) {
    // A failed assignment or post must not leave the record half changed in edit state; the error
    // still reaches the caller.
    t.Cancel();
    throw;
  }
}

QString RecordCopy::RecordText() const {
  ds::DataSet& t = scope_.Table;
  QStringList items;
  for (int i = 0; i < t.FieldCount(); ++i) {
    const ds::Field& f = t.Fields(i);
    if (!binary(f)) items << f.FieldName() + u'=' + f.Text();
  }
  return ToCommaText(items);
}

void RecordCopy::Paste(const QString& text) {
  ds::DataSet& t = scope_.Table;
  t.Edit();
  QSet<QString> done;
  for (const QString& item : FromCommaText(text)) {
    const qsizetype eq = item.indexOf(u'=');
    // Skips items without a name, such as "=5" or "ABC". Only the first "=" divides, so "A=B=C"
    // sets A to "B=C".
    if (eq <= 0) continue;
    const QString name = item.left(eq);
    ds::Field* f = t.FindField(name);
    // The first item of a name wins.
    if (f == nullptr || binary(*f) || done.contains(f->FieldName())) continue;
    done.insert(f->FieldName());
    f->SetText(item.mid(eq + 1));
  }
}

}  // namespace dbscope
