// The clean-ups and deletions over the table that take the selected field
// or the current record: blanks squeezed, lone "0" texts cleared, records
// with an empty field deleted, records before or after the current one
// deleted, the marked range undeleted, the current record stamped. A walk
// that changes a key of the current order, or deletes while deleted
// records are hidden, still visits every record once; every tag stays
// true to the records.
#include <QMessageBox>

#include "BulkEdits.h"
#include "ScopeTestSupport.h"
#include "TagCheck.h"

using namespace scopetest;
using dbscope::BulkEdits;
using dbscope::ScopeTable;
using Side = dbscope::BulkEdits::Side;

namespace {

// NAME_MAST: one name per record, ordered by the name tag.
const char* const kNames[] = {"中 文 字", " ABC", "A B",    "中　文", "", "0",
                              "00",       " 0",   " 中 文", "",       ""};

std::string makeNames(const std::string& folder) {
  systables::CreateTable(folder,
                         {"NAME_MAST",
                          {{"CODE", 'C', 4, 0}, {"NAME", 'C', 10, 0}},
                          {{"NAME_T", "NAME", false, 0, 0}, {"CODE_T", "CODE", false, 0, 0}}});
  std::vector<systables::Row> rows;
  int i = 0;
  for (const char* name : kNames) rows.push_back({{{"CODE", std::to_string(++i)}, {"NAME", name}}});
  systables::AppendRows(folder, "NAME_MAST", rows);
  return folder + "/NAME_MAST.DBF";
}

// NAME of every record in natural order, as the table shows it.
QStringList names(ScopeTable& s) {
  s.NaturalOrder();
  QStringList out;
  for (s.Table.First(); !s.Table.Eof(); s.Table.Next())
    out << s.Table.FieldByName(q("NAME")).AsString();
  return out;
}

QStringList deletedOf(const std::string& file, long count) {
  QStringList out;
  for (long r = 1; r <= count; ++r)
    if (storedDeleted(file, r)) out << QString::number(r);
  return out;
}

TEST(BulkCleanups, TextCleanUpsOverTheNameOrderReachEveryRecord) {
  offscreenApp();
  struct Case {
    const char* name;
    std::function<int(BulkEdits&)> run;
    int changed;
    std::vector<const char*> after;
  };
  const Case cases[] = {
      {"blanks",
       [](BulkEdits& b) { return b.SqueezeBlanks(q("NAME")); },
       5,
       {"中文字", "ABC", "A B", "中文", "", "0", "00", "0", "中文", "", ""}},
      {"lone zero",
       [](BulkEdits& b) { return b.ClearZeroTexts(q("NAME")); },
       1,
       {"中 文 字", " ABC", "A B", "中　文", "", "", "00", " 0", " 中 文", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cb4test::TempFolder folder;
    const std::string file = makeNames(folder.path());
    ScopeTable s;
    s.Open(QString::fromStdString(file));
    s.ChooseTag(q("NAME_T"));
    BulkEdits b(s);
    EXPECT_EQ(c.run(b), c.changed);
    QStringList expected;
    for (const char* n : c.after) expected << q(n);
    EXPECT_EQ(names(s), expected);
    s.Close();
    EXPECT_EQ(tagFaults(file), "");
  }
}

TEST(BulkCleanups, EmptyFieldsAreDeletedAlsoSideBySideWithDeletedRecordsHidden) {
  offscreenApp();
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "deleted shown" : "deleted hidden");
    cb4test::TempFolder folder;
    const std::string file = makeNames(folder.path());
    ScopeTable s;
    s.ShowDeleted = shown;
    s.Open(QString::fromStdString(file));
    s.ChooseTag(q("CODE_T"));
    EXPECT_EQ(BulkEdits(s).DeleteEmpty(q("NAME")), 3);
    s.Close();
    EXPECT_EQ(deletedOf(file, 11), (QStringList{q("5"), q("10"), q("11")}));
    EXPECT_EQ(tagFaults(file), "");
  }
}

TEST(BulkCleanups, DeletingBeforeOrAfterTheCurrentRecord) {
  offscreenApp();
  struct Case {
    const char* name;
    bool shown;
    const char* tag;  // "" natural order
    const char* at;   // code of the current record; "" as opened (the last)
    Side side;
    int count;
    const char* deleted;  // physical numbers marked afterwards
  };
  // Natural order: 5000 1000 3000(deleted) 9000 2000 6000 8000 4000 7000.
  const Case cases[] = {
      {"first record, before", true, "", "5000", Side::Before, 1, "1 3"},
      {"as opened, after", true, "", "", Side::After, 1, "3 9"},
      {"by code, before 5000, hidden", false, "ITEM_CODE", "5000", Side::Before, 4, "1 2 3 5 8"},
      {"by code, after 5000, hidden", false, "ITEM_CODE", "5000", Side::After, 5, "1 3 4 6 7 9"},
      {"descending, after 5000, shown", true, "ITEM_DESC", "5000", Side::After, 5, "1 2 3 5 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cb4test::TempFolder folder;
    makeItems(folder.path());
    const std::string file = folder.file("ITEM_MAST.DBF");
    ScopeTable s;
    s.ShowDeleted = c.shown;
    s.Open(QString::fromStdString(file));
    if (*c.tag) s.ChooseTag(q(c.tag));
    if (*c.at) {
      for (s.Table.First(); s.Table.FieldByName(q("CODE")).AsString() != q(c.at);) s.Table.Next();
    }
    EXPECT_EQ(BulkEdits(s).DeleteFrom(c.side), c.count);
    s.Close();
    EXPECT_EQ(deletedOf(file, 9).join(QLatin1Char(' ')), q(c.deleted));
    EXPECT_EQ(tagFaults(file), "");
  }
}

TEST(BulkCleanups, TheMarkedRangeIsUndeletedAndStamped) {
  offscreenApp();
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const std::string file = folder.file("ITEM_MAST.DBF");
  ScopeTable s;
  dbscope::ChangeStamps stamps(s);
  s.Open(QString::fromStdString(file));
  stamps.TableOpened();
  s.NaturalOrder();
  s.Table.First();
  s.Table.Next();
  s.MarkBegin();  // record 2
  s.Table.Next();
  s.Table.Next();
  s.Table.Next();
  s.MarkEnd();  // record 5
  EXPECT_EQ(BulkEdits(s).DeleteMarked(), 4);
  stamps.SetHadTraOn(true);
  EXPECT_EQ(BulkEdits(s).UndeleteMarked(stamps), 4);
  EXPECT_TRUE(s.HasMarks());
  s.Close();
  EXPECT_EQ(deletedOf(file, 9), QStringList{});
  for (long r = 1; r <= 9; ++r)
    EXPECT_EQ(storedField(file, r, "HAD_TRA"), r >= 2 && r <= 5 ? "" : "X") << "record " << r;
  EXPECT_EQ(tagFaults(file), "");
}

TEST(BulkCleanups, TheWindowsActionsAskLogAndStamp) {
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const std::string file = folder.file("ITEM_MAST.DBF");
  ScopeWindow w;
  QStringList asked;
  w.fill = [&asked](QDialog& d) {
    if (auto* m = qobject_cast<QMessageBox*>(&d)) asked << m->text();
  };
  w->OpenPath(QString::fromStdString(file));
  w->SelectField(q("NAME"));
  struct Case {
    const char* action;
    const char* question;
    const char* log;
  };
  const Case cases[] = {
      {"A_DELSPACE", "NAME，確定?", "【字間空白】清除完成！"},
      {"A_SPCZRP", "NAME，確定?", "【文字0】清除完成！"},
      {"A_DEL_ISNULL", "NAME，確定?", "【刪除指定欄位為空白者】完成！"},
      {"A_DELAFTER", "目前及之後的所有記錄將被刪除，是否確定?", "【刪除之後】完成。"},
      {"A_DELBEF", "目前及之前的所有記錄將被刪除，是否確定?", "【刪除之前】完成。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const std::size_t lines = w->Log.Lines().size();
    w.answer = QDialog::Rejected;
    asked.clear();
    w->Run(q(c.action));
    EXPECT_EQ(asked, QStringList{q(c.question)});
    EXPECT_EQ(w->Log.Lines().size(), lines);  // No: nothing done or told
    w.answer = QDialog::Accepted;
    w->Run(q(c.action));
    EXPECT_EQ(w.lastLog(), q(c.log));
    EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Navy);
  }
  // As opened the last record is current: after and before took it all.
  EXPECT_EQ(deletedOf(file, 9).size(), 9);

  // A walk the table refuses (read-only) stops with the error in red and
  // no line of success.
  w->Scope.SetReadOnly(true);
  w->SelectField(q("MOD_TIME"));
  w->Run(q("A_DEL_ISNULL"));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Red);
  EXPECT_NE(w.lastLog(), q("【刪除指定欄位為空白者】完成！"));
  w->Scope.SetReadOnly(false);

  w->Scope.Table.First();
  w->SelectField(q("MOD_TIME"));
  w->Run(q("A_FIL_MOD"));
  EXPECT_EQ(w->Scope.Table.State(), ds::DataSetState::Edit);
  EXPECT_EQ(w.field("MOD_TIME"), q("2024030514:05:09"));
  w->Scope.Table.Post();
  w->Scope.Table.Last();
  w->Run(q("A_UPD_MOD"));
  EXPECT_EQ(w->Scope.Table.State(), ds::DataSetState::Edit);
  EXPECT_EQ(w.field("MOD_TIME"), q("2024030514:05:09"));
  w->Scope.Table.Cancel();
  w->CloseTable();
  EXPECT_EQ(storedField(file, 1, "MOD_TIME"), "2024030514:05:09");
  EXPECT_EQ(storedField(file, 9, "MOD_TIME"), "");

  // Undeleting the marked range through its action.
  w->OpenPath(QString::fromStdString(file));
  w->Scope.Table.First();
  w->Scope.MarkBegin();
  w->Scope.Table.Last();
  w->Scope.MarkEnd();
  w->Run(q("A_REC_RANG"));
  EXPECT_EQ(w.lastLog(), q("【範圍還原】完成。"));
  w->CloseTable();
  EXPECT_EQ(deletedOf(file, 9), QStringList{});
  EXPECT_EQ(tagFaults(file), "");
}

}  // namespace
