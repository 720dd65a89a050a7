/*
 * Gathers the records of an operation first, as bookmarks or physical numbers, and then goes to
 * each one and changes it. Fill and Clear share the loop in change, the text clean-ups share
 * rewrite, and three of the deletes share remove. CheckBrowseMode comes before each gathering
 * walk, so no walk starts inside an unfinished edit, and ScopeExit turns the controls back on when
 * an exception leaves. Each record is posted or deleted on its own.
 */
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

// The count is the number of records visited, including those whose value the edit left the same;
// rewrite counts differently.
int BulkEdits::change(Over over, const std::function<void()>& edit) {
  ds::DataSet& t = scope_.Table;
  t.CheckBrowseMode();
  t.DisableControls();
  ds::ScopeExit enable([&] { t.EnableControls(); });
  // The list must be complete before the first Post. With keys 1, 2, 3 in order, changing 1 to 9
  // during a live walk would move that record to the end, and Next would miss 2 and 3.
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
  // One lookup serves the whole run: the field reads and writes whichever record is current.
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
    // Only neighbours in the walk are compared: keys A, A, B, A list the second record alone, as
    // the last A follows B.
    for (const ds::Bookmark& b : collect(over)) {
      t.GotoBookmark(b);
      const bool gone = scope_.MarkedDeleted(scope_.PhysicalRecNo());
      // Skipped before last is touched, so a deleted record never stands as the kept one. In a
      // marked range it does take part in the comparison, but is not deleted again.
      if (over == Over::Table && gone) continue;
      QStringList key;
      for (ds::Field* f : keys) key << f->AsString();
      if (any && key == last) {
        if (!gone) repeats.push_back(b);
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

int BulkEdits::remove(const std::vector<ds::Bookmark>& records) {
  ds::DataSet& t = scope_.Table;
  t.DisableControls();
  ds::ScopeExit enable([&] { t.EnableControls(); });
  for (const ds::Bookmark& b : records) {
    t.GotoBookmark(b);
    t.Delete();
  }
  return static_cast<int>(records.size());
}

int BulkEdits::DeleteMarked() {
  scope_.Table.CheckBrowseMode();
  return remove(collect(Over::Marked));
}

// With records 1 to 5 and the current one 3, Before gathers 3, 2, 1 and After gathers 3, 4, 5.
int BulkEdits::DeleteFrom(Side side) {
  ds::DataSet& t = scope_.Table;
  t.CheckBrowseMode();
  std::vector<ds::Bookmark> records;
  // Both flags together mean no records; the loop below would take a bookmark before testing
  // anything.
  if (t.Eof() && t.Bof()) return 0;
  {
    t.DisableControls();
    ds::ScopeExit enable([&] { t.EnableControls(); });
    const ds::Bookmark here = t.GetBookmark();
    // The current record first: the dataset's ends flag may already be set
    // on it (after First or Last).
    do {
      records.push_back(t.GetBookmark());
      if (side == Side::Before)
        t.Prior();
      else
        t.Next();
    } while (side == Side::Before ? !t.Bof() : !t.Eof());
    t.GotoBookmark(here);
  }
  return remove(records);
}

int BulkEdits::DeleteEmpty(const QString& field) {
  ds::DataSet& t = scope_.Table;
  ds::Field& f = t.FieldByName(field);
  t.CheckBrowseMode();
  std::vector<ds::Bookmark> records;
  {
    t.DisableControls();
    ds::ScopeExit enable([&] { t.EnableControls(); });
    for (t.First(); !t.Eof(); t.Next())
      if (f.Text().isEmpty()) records.push_back(t.GetBookmark());
  }
  return remove(records);
}

int BulkEdits::rewrite(const QString& field, const std::function<QString(const QString&)>& next) {
  ds::DataSet& t = scope_.Table;
  ds::Field& f = t.FieldByName(field);
  t.CheckBrowseMode();
  t.DisableControls();
  ds::ScopeExit enable([&] { t.EnableControls(); });
  int changed = 0;
  for (const ds::Bookmark& b : collect(Over::Table)) {
    t.GotoBookmark(b);
    const QString text = f.Text();
    const QString value = next(text);
    // Without Edit and Post the table's edit events do not run, so an unchanged record keeps its
    // stamps.
    if (value == text) continue;
    t.Edit();
    f.SetAsString(value);
    t.Post();
    ++changed;
  }
  return changed;
}

int BulkEdits::ClearZeroTexts(const QString& field) {
  return rewrite(
      field, [](const QString& text) { return text == QStringLiteral("0") ? QString() : text; });
}

QString BulkEdits::Squeezed(const QString& text) {
  QString out = text;
  // " ab c " gives "ab c", while "ab " stays as it is. Trimming comes first, so " 中 文" then begins
  // with 中 and becomes "中文".
  if (out.startsWith(QLatin1Char(' '))) out = out.trimmed();
  // A first character beyond ASCII is a double-byte one in the code page.
  if (!out.isEmpty() && out.front().unicode() > 0x7F) {
    out.remove(QLatin1Char(' '));
    out.remove(QChar(0x3000));  // the full-width blank
  }
  return out;
}

int BulkEdits::SqueezeBlanks(const QString& field) {
  return rewrite(field, &BulkEdits::Squeezed);
}

int BulkEdits::UndeleteMarked(ChangeStamps& stamps) {
  ds::DataSet& t = scope_.Table;
  t.CheckBrowseMode();
  // Physical numbers, since Recall writes through the engine's handle and not the dataset; one
  // Refresh after the loop then shows all the changes.
  std::vector<int> records;
  scope_.WalkMarked([&] { records.push_back(scope_.PhysicalRecNo()); });
  for (int recNo : records) stamps.Recall(recNo);
  t.Refresh();
  return static_cast<int>(records.size());
}

}  // namespace dbscope
