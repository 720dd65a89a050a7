#include "BulkEdits.h"

#include <stdexcept>

#include "dataset/ScopeExit.h"

namespace dbscope {

std::vector<ds::Bookmark> BulkEdits::collect(Over over) {
  std::vector<ds::Bookmark> out;
  ds::DataSet& t = scope_.Table;
  if (over == Over::Marked) {
    scope_.WalkMarked([&] { out.push_back(t.GetBookmark()); });
  } else {
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.GetBookmark());
  }
  return out;
}

int BulkEdits::change(Over over, const std::function<void()>& edit) {
  ds::DataSet& t = scope_.Table;
  t.CheckBrowseMode();
  t.DisableControls();
  ds::ScopeExit enable([&] { t.EnableControls(); });
  const std::vector<ds::Bookmark> records = collect(over);
  for (const ds::Bookmark& b : records) {
    t.GotoBookmark(b);
    t.Edit();
    edit();
    t.Post();
  }
  return static_cast<int>(records.size());
}

int BulkEdits::Fill(const QString& field, const QString& text, Over over) {
  ds::Field& f = scope_.Table.FieldByName(field);
  return change(over, [&] { f.SetText(text); });
}

int BulkEdits::Clear(const QString& field, Over over) {
  ds::Field& f = scope_.Table.FieldByName(field);
  const bool number = ScopeTable::Numeric(&f);
  return change(over, [&] {
    if (number)
      f.SetAsInteger(0);
    else
      f.SetAsString(QString());
  });
}

int BulkEdits::DeleteDuplicates(Over over) {
  if (scope_.SelectedEntry() < 0) throw std::runtime_error("索引檔尚未選取！");
  ds::DataSet& t = scope_.Table;
  t.CheckBrowseMode();
  std::vector<ds::Field*> keys;
  for (const QString& name : scope_.IndexEntries()[scope_.SelectedEntry()].split(QLatin1Char(';')))
    keys.push_back(&t.FieldByName(name));
  std::vector<ds::Bookmark> repeats;
  {
    t.DisableControls();
    ds::ScopeExit enable([&] { t.EnableControls(); });
    // No remembered key at first: the first record is always kept.
    QStringList last;
    bool any = false;
    for (const ds::Bookmark& b : collect(over)) {
      t.GotoBookmark(b);
      if (over == Over::Table && scope_.MarkedDeleted(scope_.PhysicalRecNo())) continue;
      QStringList key;
      for (ds::Field* f : keys) key << f->AsString();
      if (any && key == last) {
        if (!scope_.MarkedDeleted(scope_.PhysicalRecNo())) repeats.push_back(b);
      } else {
        last = key;
        any = true;
      }
    }
  }
  for (const ds::Bookmark& b : repeats) {
    t.GotoBookmark(b);
    t.Delete();
  }
  return static_cast<int>(repeats.size());
}

int BulkEdits::DeleteMarked() {
  ds::DataSet& t = scope_.Table;
  t.CheckBrowseMode();
  const std::vector<ds::Bookmark> records = collect(Over::Marked);
  for (const ds::Bookmark& b : records) {
    t.GotoBookmark(b);
    t.Delete();
  }
  return static_cast<int>(records.size());
}

}  // namespace dbscope
