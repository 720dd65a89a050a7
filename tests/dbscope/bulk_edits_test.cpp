// Bulk edits over the table or the marked range: a walk that changes a key
// of the current order visits every record once, repeated keys are deleted
// starting with no remembered key, and every tag stays true to the records.
#include "BulkEdits.h"
#include "MaintenanceDialogs.h"
#include "ScopeTestSupport.h"
#include "TagCheck.h"

using namespace scopetest;
using dbscope::BulkEdits;
using dbscope::ScopeTable;
using Over = dbscope::BulkEdits::Over;

namespace {

// Every new value sorts to the front of the order being walked, so a plain Next after each write
// would meet records twice. By ITEM_CODE the walk starts 1000 (record 2), 2000 (record 5), 3000
// (record 3). Once all three hold "0000", equal keys stand in record order 2, 3, 5, and the Next
// after record 3 is record 5 again.
TEST(BulkEdits, ChangingAKeyOfTheCurrentOrderVisitsEveryRecordOnce) {
  offscreenApp();
  struct Case {
    const char* tag;
    const char* field;
    const char* fill;  // nullptr: clear
    const char* stored;
  };
  // "9999" leads the descending tag just as "0000" leads the ascending one; a cleared QTY or NAME
  // likewise sorts before all the other keys.
  const Case cases[] = {
      {"ITEM_CODE", "CODE", "0000", "0000"},
      {"ITEM_DESC", "CODE", "9999", "9999"},
      {"ITEM_QTY", "QTY", nullptr, "0.00"},
      {"ITEM_NAME", "NAME", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    cb4test::TempFolder folder;
    makeItems(folder.path());
    const std::string file = folder.file("ITEM_MAST.DBF");
    ScopeTable s;
    s.Open(QString::fromStdString(file));
    s.ChooseTag(q(c.tag));
    BulkEdits b(s);
    const int count =
        c.fill ? b.Fill(q(c.field), q(c.fill), Over::Table) : b.Clear(q(c.field), Over::Table);
    // The filtered name tag leaves the deleted record out of its walk.
    const bool skipsDeleted = std::string(c.tag) == "ITEM_NAME";
    EXPECT_EQ(count, skipsDeleted ? 8 : 9);
    s.Close();
    for (long r = 1; r <= 9; ++r) {
      // Record 3 was not walked, so it still holds N3000.
      if (skipsDeleted && r == 3) continue;
      std::string v = storedField(file, r, c.field);
      // Numbers are stored right-aligned and storedField trims only the end: a cleared QTY reads
      // back as four blanks and "0.00".
      v.erase(0,
              v.find_first_not_of(' ') == std::string::npos ? v.size() : v.find_first_not_of(' '));
      EXPECT_EQ(v, c.stored) << "record " << r;
    }
    EXPECT_EQ(tagFaults(file), "");
  }
}

TEST(BulkEdits, TheMarkedRangeAlone) {
  offscreenApp();
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const std::string file = folder.file("ITEM_MAST.DBF");
  ScopeTable s;
  s.Open(QString::fromStdString(file));
  s.ChooseTag(q("ITEM_CODE"));
  BulkEdits b(s);
  // Walks the current order without an Eof check, so both codes must exist and `from` must not
  // come after `to`.
  auto mark = [&](const char* from, const char* to) {
    for (s.Table.First(); s.Table.FieldByName(q("CODE")).AsString() != q(from);) s.Table.Next();
    s.MarkBegin();
    for (; s.Table.FieldByName(q("CODE")).AsString() != q(to);) s.Table.Next();
    s.MarkEnd();
  };
  // By code this takes records 5, 3 and 8, the deleted one included; in natural order the same
  // ends would enclose four records, 5 to 8.
  mark("2000", "4000");
  EXPECT_EQ(b.Fill(q("NAME"), q("RANGE"), Over::Marked), 3);
  mark("6000", "7000");
  EXPECT_EQ(b.DeleteMarked(), 2);
  s.Close();
  // Records: 1 5000, 2 1000, 3 3000, 4 9000, 5 2000, 6 6000, 7 8000, 8 4000, 9 7000.
  const char* names[] = {"N5000", "N1000", "RANGE", "N9000", "RANGE",
                         "N6000", "N8000", "RANGE", "N7000"};
  // Record 3 was deleted from the start; DeleteMarked adds 6 and 9.
  const bool deleted[] = {false, false, true, false, false, true, false, false, true};
  for (long r = 1; r <= 9; ++r) {
    EXPECT_EQ(storedField(file, r, "NAME"), names[r - 1]) << r;
    EXPECT_EQ(storedDeleted(file, r), deleted[r - 1]) << r;
  }
  EXPECT_EQ(tagFaults(file), "");
}

TEST(BulkEdits, RepeatedKeysGoAndTheFirstRecordStaysEvenWithAnEmptyKey) {
  offscreenApp();
  cb4test::TempFolder folder;
  systables::CreateTable(folder.path(), {"DUP_MAST",
                                         {{"CODE", 'C', 4, 0}, {"NAME", 'C', 6, 0}},
                                         {{"DUP_CODE", "CODE", false, 0, 0}}});
  std::vector<systables::Row> rows;
  for (const char* c : {"", "", "A", "A", "B", "A"}) rows.push_back({{{"CODE", c}, {"NAME", "x"}}});
  rows[5].deleted = true;  // passed over, not counted
  systables::AppendRows(folder.path(), "DUP_MAST", rows);
  const std::string file = folder.file("DUP_MAST.DBF");
  ScopeTable s;
  s.Open(QString::fromStdString(file));
  BulkEdits b(s);
  // Repeats are found by the key of the chosen tag, so with none chosen the call raises this
  // message.
  EXPECT_EQ(failure([&] { b.DeleteDuplicates(Over::Table); }), "索引檔尚未選取！");
  s.ChooseEntry(0);
  // In key order the records run 1, 2, 3, 4, 6, 5; 2 and 4 repeat the key before them. Were the
  // remembered key to start out as empty text, record 1 would match it and go too, making 3.
  EXPECT_EQ(b.DeleteDuplicates(Over::Table), 2);
  s.Close();
  const bool deleted[] = {false, true, false, true, false, true};
  for (long r = 1; r <= 6; ++r) EXPECT_EQ(storedDeleted(file, r), deleted[r - 1]) << r;
  EXPECT_EQ(tagFaults(file), "");
}

}  // namespace

namespace {

TEST(BulkEdits, TheWindowsActionsAskAndLog) {
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const std::string file = folder.file("ITEM_MAST.DBF");
  ScopeWindow w;
  w->OpenPath(QString::fromStdString(file));
  // Counted after opening, so lines logged by the opening itself don't matter.
  const std::size_t lines = w->Log.Lines().size();
  w.answer = QDialog::Rejected;
  for (const char* action : {"A_SPACEFID", "A_FILL_FIELD", "A_DELDUP"}) w->Run(q(action));
  EXPECT_EQ(w->Log.Lines().size(), lines);  // nothing asked for, nothing done or told

  w.answer = QDialog::Accepted;
  // Only the field choice needs an entry; other dialogs are accepted with the values they come up
  // with.
  w.fill = [](QDialog& d) {
    if (auto* c = qobject_cast<dbscope::TDBSCOPE5*>(&d))
      c->ComboBox1->setCurrentText(QStringLiteral("HAD_TRA"));
  };
  w->Run(q("A_SPACEFID"));
  EXPECT_EQ(w.lastLog(), q("HAD_TRA清值完成！"));
  EXPECT_EQ(storedField(file, 9, "HAD_TRA"), "");
  w->SelectField(q("NAME"));
  // The fill value comes from the current record: record 9 ends with the N1000 of record 2 in
  // place of its own N7000.
  w->Scope.GoToPhysical(2);
  w->Run(q("A_FILL_FIELD"));
  EXPECT_EQ(w.lastLog(), q("填值完成！"));
  EXPECT_EQ(storedField(file, 9, "NAME"), "N1000");
  w->Scope.Table.First();
  w->Scope.MarkBegin();
  w->Scope.Table.Last();
  w->Scope.MarkEnd();
  w->Run(q("A_DELRANG"));
  // The 9 includes record 3, which was already deleted.
  EXPECT_EQ(w.lastLog(), q("【刪除範圍】完成。共9筆"));
  w->CloseTable();
  EXPECT_EQ(tagFaults(file), "");
}

}  // namespace
