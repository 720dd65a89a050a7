// Table maintenance on a real table with its production index: each
// operation leaves every tag true to the records (full scan), pack is
// refused while anyone else has the table open, a failed zap reopens the
// table untouched, edits after closing the indexes still reach the tags,
// and the file lock goes when the table closes.
#include "MaintenanceDialogs.h"
#include "ScopeTestSupport.h"
#include "TableMaintenance.h"
#include "TagCheck.h"

using namespace scopetest;
using dbscope::ScopeTable;
using dbscope::TableMaintenance;

namespace {

// Another program's hold on the table: an engine instance of its own.
struct OtherUser {
  // The engine instance is separate from the one under test, so its opens and locks count as
  // someone else's.
  CODE4* cb = code4initP();
  DATA4* d = nullptr;
  explicit OtherUser(const std::string& file) {
    code4errOff(cb, 1);
    // One attempt makes a lock held elsewhere fail at once instead of being waited for.
    code4lockAttempts(cb, 1);
    // The handle stays null when the open fails, which callers can test for.
    d = d4open(cb, file.c_str());
  }
  // Undoing the instance closes its files and drops its locks, so the end of the enclosing block
  // ends the other user's hold.
  ~OtherUser() { code4initUndo(cb); }
};

// ITEM_MAST in a folder of its own, open in a scope of its own.
struct ItemTable {
  // Declared before the table so that it is destroyed after it: the table lets go of its files
  // before the folder goes.
  cb4test::TempFolder folder;
  std::string file;
  ScopeTable s;
  ItemTable() {
    makeItems(folder.path());
    file = folder.file("ITEM_MAST.DBF");
    s.Open(QString::fromStdString(file));
  }
};

// Counts through a fresh engine instance, so the number comes from the file and not from the
// window's state. Records marked deleted are included; -1 means the table could not be opened.
long recordCount(const std::string& file) {
  OtherUser reader(file);
  return reader.d ? d4recCount(reader.d) : -1;
}

// Leaves the table in natural order: a tag chosen before the call is no longer active after it.
QStringList naturalCodes(ScopeTable& s) {
  s.NaturalOrder();
  return shownCodes(s);
}

TEST(Maintenance, EachOperationLeavesEveryTagTrue) {
  offscreenApp();
  struct Case {
    const char* name;
    std::function<void(TableMaintenance&)> run;
    const char* codes;  // natural order afterwards
  };
  // The nine records start as 5000 1000 3000 9000 2000 6000 8000 4000 7000, with 3000 marked
  // deleted. Both ends of a zapped range go: 3 to 5 removes 3000, 9000 and 2000. An end past the
  // table stops at the last record, so 8 to 20 removes 4000 and 7000. Pack drops just 3000, while
  // reindex keeps it.
  const Case cases[] = {
      {"reindex", [](TableMaintenance& m) { m.Reindex(); },
       "5000 1000 3000 9000 2000 6000 8000 4000 7000"},
      {"zap", [](TableMaintenance& m) { m.Zap(); }, ""},
      {"zap 3 to 5", [](TableMaintenance& m) { m.ZapRange(3, 5); },
       "5000 1000 6000 8000 4000 7000"},
      {"zap past the end", [](TableMaintenance& m) { m.ZapRange(8, 20); },
       "5000 1000 3000 9000 2000 6000 8000"},
      {"pack", [](TableMaintenance& m) { m.Pack(); }, "5000 1000 9000 2000 6000 8000 4000 7000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, since the operations destroy records and the expected codes
    // assume all nine.
    ItemTable t;
    ScopeTable& s = t.s;
    const std::string& file = t.file;
    TableMaintenance m(s);
    c.run(m);
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(naturalCodes(s).join(QLatin1Char(' ')), q(c.codes));
    EXPECT_FALSE(s.IndexEntries().isEmpty());
    s.Close();
    EXPECT_EQ(tagFaults(file), "");
  }
}

TEST(Maintenance, PackAndZapRefusedWhileOthersHoldTheTableLoseNothing) {
  offscreenApp();
  ItemTable t;
  ScopeTable& s = t.s;
  const std::string& file = t.file;
  TableMaintenance m(s);
  const QStringList before = naturalCodes(s);
  {
    OtherUser other(file);  // only has it open
    ASSERT_NE(other.d, nullptr);
    EXPECT_EQ(failure([&] { m.Pack(); }), "其他使用者正開啟此資料表，無法獨佔使用，本作業未執行。");
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(naturalCodes(s), before);
    // Zero is the engine's success code, so the lock must really be held before the zaps are
    // tried.
    ASSERT_EQ(d4lockAll(other.d), 0);  // and now holds the whole file
    EXPECT_NE(failure([&] { m.Zap(); }), "");
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(naturalCodes(s), before);
    EXPECT_NE(failure([&] { m.ZapRange(3, 5); }), "");
    EXPECT_EQ(naturalCodes(s), before);
  }
  m.Pack();  // alone again
  // Eight of nine: the deleted record survived the refused attempts and goes now that the other
  // instance is closed.
  EXPECT_EQ(naturalCodes(s).size(), 8);
  EXPECT_EQ(failure([&] { m.ZapRange(5, 3); }), "記錄編號區間不正確。");
  s.Close();
  EXPECT_EQ(tagFaults(file), "");
}

TEST(Maintenance, EditsAfterClosingTheIndexesStillReachEveryTag) {
  offscreenApp();
  ItemTable t;
  ScopeTable& s = t.s;
  const std::string& file = t.file;
  // A tag is active when the indexes are closed, so closing must also bring the table back to
  // natural order.
  s.ChooseTag(q("ITEM_NAME"));
  TableMaintenance m(s);
  m.CloseIndexes();
  EXPECT_TRUE(s.IndexEntries().isEmpty());
  EXPECT_TRUE(s.TagNames().isEmpty());
  EXPECT_EQ(naturalCodes(s).first(), q("5000"));
  // Record 2 holds code 1000. Changing both its code and its name moves its key in several tags at
  // once, none of them listed by the table any more.
  s.GoToPhysical(2);
  s.Table.Edit();
  s.Table.FieldByName(q("CODE")).SetAsString(q("0500"));
  s.Table.FieldByName(q("NAME")).SetAsString(q("AAA"));
  s.Table.Post();
  s.Table.Append();
  s.Table.FieldByName(q("CODE")).SetAsString(q("9500"));
  s.Table.Post();
  // ITEM_NAME filters out deleted records, so marking the new record must also take its entry out
  // of that tag.
  s.Table.Delete();
  s.Close();
  EXPECT_EQ(tagFaults(file), "");
}

TEST(Maintenance, TheFileLockHoldsOthersOffAndGoesWithTheTable) {
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const std::string file = folder.file("ITEM_MAST.DBF");
  ScopeWindow w;
  w->OpenPath(QString::fromStdString(file));
  QAction* lock = w->Actions.value(q("A_LOCKFIL"));
  w->Run(q("A_LOCKFIL"));
  EXPECT_TRUE(lock->isChecked());
  EXPECT_EQ(w->LabLOCK->text(), q("LOCK"));
  EXPECT_EQ(w.lastLog(), q("鎖檔成功。"));
  {
    OtherUser other(file);
    EXPECT_NE(d4lockAll(other.d), 0);
  }
  w->CloseTable();
  EXPECT_FALSE(lock->isChecked());
  EXPECT_EQ(w->LabLOCK->text(), q(""));
  EXPECT_FALSE(w->Maintenance.FileLocked());
  {
    OtherUser other(file);
    // Success here shows that closing the table released the lock on the file itself, not just the
    // window's display of it.
    EXPECT_EQ(d4lockAll(other.d), 0);
    // Held by the other: the window's lock is refused and says by whom.
    w->OpenPath(QString::fromStdString(file));
    w->Run(q("A_LOCKFIL"));
    EXPECT_FALSE(lock->isChecked());
    EXPECT_TRUE(w.lastLog().startsWith(q("鎖檔失敗。"))) << w.lastLog().toStdString();
  }
  // The other user is gone and the table is still open, so the same action now succeeds; running
  // it once more releases the lock.
  w->Run(q("A_LOCKFIL"));
  EXPECT_TRUE(lock->isChecked());
  w->Run(q("A_LOCKFIL"));
  EXPECT_FALSE(lock->isChecked());
  EXPECT_EQ(w->LabLOCK->text(), q(""));
}

TEST(Maintenance, TheWindowsActionsAskFirstAndLog) {
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const std::string file = folder.file("ITEM_MAST.DBF");
  ScopeWindow w;
  w->OpenPath(QString::fromStdString(file));

  w.answer = QDialog::Rejected;
  w->Run(q("A_ZAP"));
  EXPECT_EQ(w->labREC_N->text(), q("9"));
  w->Run(q("A_PACK"));
  // Read from the file: a pack that ignored the refusal would have left 8.
  EXPECT_EQ(recordCount(file), 9);

  w.answer = QDialog::Accepted;
  // Only the record range dialog is filled in; other dialogs are accepted as they come.
  w.fill = [](QDialog& d) {
    if (auto* r = qobject_cast<dbscope::TDBSCOPE7*>(&d)) {
      r->BEG_REC->setText(q("3"));
      r->END_REC->setText(q("5"));
    }
  };
  w->Run(q("A_ZAPSEC"));
  EXPECT_EQ(w.lastLog(), q("Zap 3 5 完成！"));
  w->Run(q("A_REINDEX"));
  EXPECT_EQ(w.lastLog(), q("索引完成！"));
  // Zapping 3 to 5 already removed the one deleted record, so this pack has nothing to drop and
  // must still report completion.
  w->Run(q("A_PACK"));
  EXPECT_EQ(w.lastLog(), q("PACK完成！"));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Blue);
  w->Run(q("A_CLOSE_INDEX"));
  EXPECT_EQ(w->ComboBox1->count(), 0);
  EXPECT_EQ(w->ComboBox2->count(), 0);
  // Runs with the indexes closed, yet the final check expects the tags to match the emptied table.
  w->Run(q("A_ZAP"));
  EXPECT_EQ(w.lastLog(), q("清空完成！"));
  w->CloseTable();
  EXPECT_EQ(tagFaults(file), "");
}

}  // namespace
