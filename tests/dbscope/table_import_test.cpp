// Another table file read into the open table, appending or keyed, and the
// imports' file lock: refused while another process holds it (nothing
// done), kept to the end of the run, let go also when a record fails, and
// left alone when the user holds it. Checked against the stored bytes and
// every tag.
#include "PipedChild.h"
#include "ScopeTestSupport.h"
#include "TableImport.h"
#include "TagCheck.h"
#include "TextTransfer.h"
#include "TransferFixtures.h"

using namespace scopetest;
using dbscope::ScopeTable;
using dbscope::TableImport;
using dbscope::TextImportCount;
using dbscope::TextTransfer;

namespace {

// Whether the table's engine holds its file lock.
bool fileLocked(ScopeTable& s) {
  // Asks the engine's own table object rather than trying a second lock, so looking changes
  // nothing about who holds it.
  return s.Table.Handle()->table->fileLocked();
}

// Every test starts with two closed tables on disk, a source of three records and a target of two.
// The tests open the target themselves and mostly judge the outcome from the stored file.
struct Import : ::testing::Test {
  cb4test::TempFolder folder;
  std::string src, trg;
  void SetUp() override {
    offscreenApp();
    systables::CreateTable(folder.path(), tranSpec("SRC_MAST"));
    // Record 2 carries a deletion mark and has neither QTY nor DAY, so one record tests both the
    // copied mark and values that have to stay empty.
    systables::AppendRows(folder.path(), "SRC_MAST",
                          {{{{"CODE", "0001"},
                             {"NAME", "王小明"},
                             {"QTY", "12.50"},
                             {"CNT", "-3"},
                             {"DAY", "20240102"},
                             {"OK", "T"},
                             {"WIDE", std::string("寬") + kOutsideBig5},
                             {"NOTE", "備註一"}}},
                           {{{"CODE", "0002"}, {"NAME", "blank numbers"}, {"OK", "F"}}, true},
                           {{{"CODE", "0003"}, {"NAME", "three"}, {"QTY", "0.01"}}}});
    // The target: another order, a field of its own, none for CNT, tags a copy
    // that changes keys must keep true.
    systables::CreateTable(folder.path(), {"TRG_MAST",
                                           {{"WIDE", 'W', 20, 0},
                                            {"CODE", 'C', 8, 0},
                                            {"EXTRA", 'C', 4, 0},
                                            {"NAME", 'C', 20, 0},
                                            {"QTY", 'N', 10, 2},
                                            {"DAY", 'D', 8, 0},
                                            {"OK", 'L', 1, 0},
                                            {"NOTE", 'M', 10, 0}},
                                           {{"TRG_CODE", "CODE", false, 0, 0},
                                            {"TRG_NAME", "NAME", true, 0, 0},
                                            {"TRG_QTY", "STR(QTY,10,2)", false, 0, 0},
                                            {"TRG_EXTRA", "EXTRA", false, 0, 0}}});
    // 0002 is also in the source and 0009 is not. A keyed import must therefore change the first
    // and leave the second, while EXTRA "mine" shows whether a field the source lacks survives.
    systables::AppendRows(
        folder.path(), "TRG_MAST",
        {{{{"CODE", "0002"}, {"EXTRA", "mine"}, {"NAME", "before"}, {"QTY", "5"}}},
         {{{"CODE", "0009"}, {"NAME", "stays"}}}});
    src = folder.file("SRC_MAST.DBF");
    trg = folder.file("TRG_MAST.DBF");
  }
  QString path(const std::string& file) { return QString::fromStdString(file); }
  // indexOf gives -1 for an entry that is not in the list. The assertion turns that into a failure
  // here instead of a puzzling import error later.
  void chooseIndex(ScopeTable& s, const char* fields) {
    s.ChooseEntry(static_cast<int>(s.IndexEntries().indexOf(q(fields))));
    ASSERT_GE(s.SelectedEntry(), 0);
  }
  // The source's record as the target stores it (record trgRec).
  void expectCopied(long srcRec, long trgRec) {
    // CNT is left out because the target has no such field, and EXTRA because the source has none.
    for (const char* f : {"CODE", "NAME", "QTY", "DAY", "OK", "WIDE", "NOTE"}) {
      SCOPED_TRACE(f);
      EXPECT_EQ(storedBytes(trg, trgRec, f), storedBytes(src, srcRec, f));
    }
    EXPECT_EQ(storedDeleted(trg, trgRec), storedDeleted(src, srcRec));
  }
};

TEST_F(Import, EveryRecordIsAppendedWithTheFieldsBothTablesHave) {
  TextImportCount count;
  {
    // The inner block ends the table's life before the stored file is examined, so the checks see
    // what was left on disk.
    ScopeTable s;
    s.Open(path(trg));
    TableImport(s).Import(path(src), false, count);
    EXPECT_EQ(s.Table.State(), ds::DataSetState::Browse);
  }
  EXPECT_EQ(count.added, 3);
  EXPECT_EQ(count.updated, 0);
  ASSERT_EQ(storedCount(trg), 5);
  for (long r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    // The target already held two records, so source record 1 lands in record 3 and source record
    // 3 in record 5.
    expectCopied(r, r + 2);
    EXPECT_EQ(storedField(trg, r + 2, "EXTRA"), "");
  }
  // Characters outside Big5 stay; empty numbers and dates stay empty.
  EXPECT_EQ(storedBytes(trg, 3, "WIDE"), storedBytes(src, 1, "WIDE"));
  // Record 4 came from source record 2, which has no quantity or date. A zero here would mean an
  // empty value was converted on the way.
  EXPECT_EQ(storedField(trg, 4, "QTY"), "");
  EXPECT_EQ(storedField(trg, 4, "DAY"), "");
  EXPECT_EQ(tagFaults(trg), "");
}

TEST_F(Import, KeyedImportUpdatesTheRecordsOfTheSameKey) {
  ScopeTable s;
  s.Open(path(trg));
  TextImportCount count;
  // Two different refusals are tried in turn: first no index is chosen at all, then the chosen
  // index needs EXTRA, which the source does not have. Both must come before any record is
  // written, as the count of 2 afterwards confirms.
  EXPECT_EQ(failure([&] { TableImport(s).Import(path(src), true, count); }), "索引檔尚未選取！");
  chooseIndex(s, "EXTRA");
  EXPECT_EQ(failure([&] { TableImport(s).Import(path(src), true, count); }),
            "KEY Field不存在。EXTRA");
  EXPECT_EQ(storedCount(trg), 2);

  // A file lock of the user's own stays after the run.
  ASSERT_EQ(d4lockAll(s.Table.Handle()), 0);
  chooseIndex(s, "CODE");
  TableImport(s).Import(path(src), true, count);
  // 0001 and 0003 are new and 0002 is found, which makes two added and one updated.
  EXPECT_EQ(count.added, 2);
  EXPECT_EQ(count.updated, 1);
  EXPECT_TRUE(fileLocked(s));
  d4unlock(s.Table.Handle());

  // The same count object is passed again and shows 0 and 3, not 2 and 4, so a run starts its
  // counts afresh. All three keys now exist, hence no additions.
  TableImport(s).Import(path(src), true, count);
  EXPECT_EQ(count.added, 0);
  EXPECT_EQ(count.updated, 3);
  s.Close();
  ASSERT_EQ(storedCount(trg), 4);
  expectCopied(2, 1);  // 0002 in place, marked deleted as its source
  EXPECT_EQ(storedField(trg, 1, "EXTRA"), "mine");
  EXPECT_EQ(storedField(trg, 2, "NAME"), "stays");
  // The added records follow the two old ones in source order: 0001 becomes record 3 and 0003
  // record 4.
  expectCopied(1, 3);
  expectCopied(3, 4);
  EXPECT_EQ(tagFaults(trg), "");
}

TEST_F(Import, TheTablesOwnFileIsRefusedAndNothingChanges) {
  // The snapshot is taken before the table is opened and compared after it is closed, so it also
  // covers anything that opening and closing might write.
  const auto before = folderBytes(folder.path());
  {
    ScopeTable s;
    s.Open(path(trg));
    TextImportCount count;
    EXPECT_EQ(failure([&] { TableImport(s).Import(path(trg), false, count); }),
              "不能匯入開啟中資料表自己的檔案！");
    EXPECT_EQ(failure([&] { TableImport(s).Import(q("missing.dbf"), false, count); }).empty(),
              false);
  }
  EXPECT_EQ(folderBytes(folder.path()), before);
}

// Both imports, each given a file that would add one record.
struct ImportKind {
  const char* name;
  // The folder is passed in so that the function can pick its own file there, ONE.DBF or ONE.txt.
  // One loop can then put both imports through the same lock test.
  std::function<void(ScopeTable&, const QString& folder, TextImportCount&)> import;
};

std::vector<ImportKind> bothImports() {
  return {{"table",
           [](ScopeTable& s, const QString& folder, TextImportCount& count) {
             TableImport(s).Import(folder + q("/ONE.DBF"), false, count);
           }},
          {"text", [](ScopeTable& s, const QString& folder, TextImportCount& count) {
             TextTransfer(s).Import(folder + q("/ONE.txt"), false, count);
           }}};
}

TEST_F(Import, WhileAnotherProcessHoldsTheFileLockNothingIsImported) {
  systables::CreateTable(folder.path(), {"ONE", {{"CODE", 'C', 8, 0}}, {}});
  systables::AppendRows(folder.path(), "ONE", {{{{"CODE", "N001"}}}});
  std::ofstream(folder.file("ONE.txt"), std::ios::binary) << "Deleted\tCODE\t\r\n\tN001\t\r\n";
  const QString dir = path(folder.path());
  for (const ImportKind& run : bothImports()) {
    SCOPED_TRACE(run.name);
    // Read anew for each kind, because the first import's record stays: the count is 2 for the
    // table import and 3 for the text import.
    const long before = storedCount(trg);
    ScopeTable s;
    s.Open(path(trg));
    s.Database.SetLockAttempts(1);  // refused at once, not after the usual tries
    TextImportCount count;
    {
      PipedChild other(DBSCOPE_CHILD, {"lock", trg});
      // Waiting for this line is what makes the test reliable. Without it the import could start
      // before the child has the lock.
      ASSERT_EQ(other.line(), "locked");
      EXPECT_EQ(failure([&] { run.import(s, dir, count); }),
                "資料表正由其他使用者鎖定，本作業未執行。");
      EXPECT_EQ(count.added, 0);
      EXPECT_EQ(storedCount(trg), before);
      other.send("go");
      // The same handshake the other way round: the retry below may run only once the child has
      // reported the lock released.
      EXPECT_EQ(other.line(), "unlocked");
    }
    // The retry uses the table that was just refused, without reopening it, so a refusal must
    // leave it fit for use.
    run.import(s, dir, count);
    EXPECT_EQ(count.added, 1);
    EXPECT_EQ(storedCount(trg), before + 1);
  }
  EXPECT_EQ(tagFaults(trg), "");
}

TEST_F(Import, ARecordTheTableRefusesStopsTheRunAndKeepsWhatCameBefore) {
  // QTY as text here: its second value is no number.
  systables::CreateTable(folder.path(), {"BAD", {{"CODE", 'C', 8, 0}, {"QTY", 'C', 6, 0}}, {}});
  systables::AppendRows(folder.path(), "BAD",
                        {{{{"CODE", "B001"}, {"QTY", "1.5"}}},
                         {{{"CODE", "B002"}, {"QTY", "abc"}}},
                         {{{"CODE", "B003"}, {"QTY", "2"}}}});
  ScopeTable s;
  s.Open(path(trg));
  TextImportCount count;
  // A table import stops at the refused value, unlike a text import, which leaves that field and
  // goes on. B003 is valid but is not reached.
  EXPECT_NE(failure([&] { TableImport(s).Import(path(folder.file("BAD.DBF")), false, count); }),
            "");
  // The count is filled through a reference while the run goes on, so it is still readable after
  // the exception.
  EXPECT_EQ(count.added, 1);
  // The half-filled record for B002 must have been given up. A table still in insert state could
  // post it later.
  EXPECT_EQ(s.Table.State(), ds::DataSetState::Browse);
  EXPECT_FALSE(fileLocked(s));  // the run's lock is gone
  s.Close();
  ASSERT_EQ(storedCount(trg), 3);
  EXPECT_EQ(storedField(trg, 3, "CODE"), "B001");
  // The text "1.5" is stored as a number with two decimals, set to the right in the ten bytes of
  // QTY.
  EXPECT_EQ(storedField(trg, 3, "QTY"), "      1.50");
  EXPECT_EQ(tagFaults(trg), "");
}

TEST_F(Import, TheWindowsActionsLogWhatTheyDid) {
  ScopeWindow w;
  w->OpenPath(path(trg));
  w->Services.ChooseFile = [&](const QString&, const QString&) { return path(src); };
  w->Run(q("A_DBFIN2"));
  EXPECT_EQ(w.lastLog(), q("索引檔尚未選取！"));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Red);
  w->Run(q("A_DBFIN"));
  EXPECT_EQ(w.lastLog(), q("DBF匯入共加入3筆！"));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Navy);
  w->ComboBox1Change(static_cast<int>(w->Scope.IndexEntries().indexOf(q("CODE"))));
  w->Run(q("A_DBFIN2"));
  // The append before this left 0001, 0002 and 0003 in the table, so the keyed run finds all three
  // and the record count stays at 5.
  EXPECT_EQ(w.lastLog(), q("DBF匯入共加入0筆！ 更新3筆"));
  // Cancelled dialog: nothing.
  w->Services.ChooseFile = [](const QString&, const QString&) { return QString(); };
  // The number of lines is compared because a repeated message would look the same in lastLog.
  const int lines = static_cast<int>(w->Log.Lines().size());
  w->Run(q("A_DBFIN"));
  EXPECT_EQ(static_cast<int>(w->Log.Lines().size()), lines);
  w->CloseTable();
  EXPECT_EQ(storedCount(trg), 5);
  EXPECT_EQ(tagFaults(trg), "");
}

}  // namespace
