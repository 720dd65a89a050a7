// Opening a table in the tool: the typed folder is the one used, the index
// lists and the choice by field list or by tag, moving to a physical record
// number, and the bad files that open with a clear message and stay as they
// were on disk.
#include <sys/stat.h>

#include "ScopeTestSupport.h"

using namespace scopetest;

namespace {

class ScopeTableTest : public testing::Test {
 protected:
  ScopeTableTest() {
    offscreenApp();
    makeItems(folder.path());
  }
  std::string file() const { return folder.file("ITEM_MAST.DBF"); }
  cb4test::TempFolder folder;
};

QStringList codes(dbscope::ScopeTable& s) {
  return shownCodes(s);
}

TEST_F(ScopeTableTest, TheTypedFolderIsOpenedNotTheWorkingOne) {
  // The working folder holds a table of the same name with other rows.
  cb4test::TempFolder other;
  makeItems(other.path(), "ITEM_MAST", 2);
  char back[4096];
  ASSERT_NE(getcwd(back, sizeof back), nullptr);
  ASSERT_EQ(chdir(other.path().c_str()), 0);
  const std::string relative =
      std::filesystem::relative(file(), other.path()).string();  // ../xxx/ITEM_MAST.dbf

  ScopeWindow w;
  w->Edit1->setText(QString::fromStdString(relative));
  w->Button1Click();
  EXPECT_EQ(chdir(back), 0);
  ASSERT_TRUE(w->Scope.IsOpen()) << w.lastLog().toStdString();
  EXPECT_EQ(w->Scope.Table.RecordCount(), 9);
  EXPECT_EQ(std::filesystem::canonical(w->Scope.Folder().toStdString()),
            std::filesystem::canonical(folder.path()));
  EXPECT_EQ(w->labREC_N->text(), q("9"));
  EXPECT_TRUE(w->windowTitle().startsWith(q("ITEM_MAST.DBF--")));
  EXPECT_TRUE(w->windowTitle().endsWith(q("--14:05:09")));
}

TEST_F(ScopeTableTest, IndexChoiceByTagOrByFieldList) {
  dbscope::ScopeTable s(fixedNow);
  s.Open(QString::fromStdString(file()));
  EXPECT_EQ(s.TagNames(),
            QStringList({q("ITEM_CODE"), q("ITEM_DESC"), q("ITEM_NAME"), q("ITEM_QTY")}));
  ASSERT_EQ(s.IndexEntries().size(), 4);
  EXPECT_EQ(s.IndexEntries()[2], q("NAME"));
  // Opened on its last record, in natural order, nothing chosen.
  EXPECT_EQ(s.PhysicalRecNo(), 9);
  EXPECT_EQ(s.SelectedEntry(), -1);

  s.ChooseTag(q("ITEM_NAME"));
  EXPECT_EQ(s.SelectedEntry(), 2);
  EXPECT_EQ(s.KeyColumns(), QStringList({q("NAME")}));
  EXPECT_TRUE(s.TagFilter().contains(q("DELETED()"), Qt::CaseInsensitive))
      << s.TagFilter().toStdString();
  EXPECT_EQ(codes(s).size(), 8);  // the tag's filter leaves the deleted record out

  // By field list: the same record stays current.
  s.Table.First();
  s.Table.Next();
  const QString before = s.Table.FieldByName(q("CODE")).AsString();
  s.ChooseEntry(1);
  EXPECT_EQ(s.SelectedTag(), q("ITEM_DESC"));
  EXPECT_TRUE(s.TagFilter().isEmpty());
  EXPECT_EQ(s.Table.FieldByName(q("CODE")).AsString(), before);
  EXPECT_EQ(codes(s).first(), q("9000"));

  s.NaturalOrder();
  EXPECT_EQ(s.SelectedEntry(), -1);
  EXPECT_EQ(codes(s).first(), q("5000"));
}

TEST_F(ScopeTableTest, GoingToAPhysicalRecordKeepsTheTag) {
  dbscope::ScopeTable s(fixedNow);
  s.Open(QString::fromStdString(file()));
  s.ChooseTag(q("ITEM_CODE"));
  s.GoToPhysical(4);
  EXPECT_EQ(s.Table.FieldByName(q("CODE")).AsString(), q("9000"));
  EXPECT_EQ(s.Table.IndexName(), q("ITEM_CODE"));
  s.Table.Prior();  // walks on in tag order
  EXPECT_EQ(s.Table.FieldByName(q("CODE")).AsString(), q("8000"));

  EXPECT_THROW(s.GoToPhysical(99), std::exception);
  EXPECT_EQ(s.Table.IndexName(), q("ITEM_CODE"));
  EXPECT_THROW(s.GoToPhysical(0), std::exception);
}

TEST_F(ScopeTableTest, DeletedRecordsShownOrHiddenAndReadOnlySwitch) {
  dbscope::ScopeTable s(fixedNow);
  s.Open(QString::fromStdString(file()));
  EXPECT_TRUE(codes(s).contains(q("3000")));
  EXPECT_TRUE(s.MarkedDeleted(3));
  EXPECT_FALSE(s.MarkedDeleted(4));
  s.ShowDeleted = false;
  s.Reopen();
  EXPECT_FALSE(codes(s).contains(q("3000")));

  s.SetReadOnly(true);
  EXPECT_TRUE(s.IsOpen());
  EXPECT_FALSE(s.Writable());
  s.SetReadOnly(false);
  EXPECT_TRUE(s.Writable());
}

// A file the tool cannot use as asked: a clear red line in the log, and
// every file of the folder as it was.
TEST_F(ScopeTableTest, BadFilesGiveAClearMessageAndStayAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder)> spoil;
    const char* file;
    bool opens;
    const char* message;
  };
  const Case cases[] = {
      {"damaged header",
       [](const std::string& f) {
         std::fstream io(f + "/ITEM_MAST.DBF", std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(8);
         io.write("\xFF\xFF\x01\x00", 4);  // header length and record length wrong
       },
       "ITEM_MAST.dbf", false, "無法開啟資料表"},
      {"not a table",
       [](const std::string& f) { std::ofstream(f + "/NOTES.dbf") << "just some words\n"; },
       "NOTES.dbf", false, "無法開啟資料表"},
      {"missing file", [](const std::string&) {}, "NOWHERE.dbf", false, "資料表不存在"},
      {"missing index", [](const std::string& f) { std::filesystem::remove(f + "/ITEM_MAST.CDX"); },
       "ITEM_MAST.dbf", true, ""},
      {"read-only file", [](const std::string& f) { chmod((f + "/ITEM_MAST.DBF").c_str(), 0444); },
       "ITEM_MAST.dbf", true, "以唯讀開啟"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cb4test::TempFolder f;
    makeItems(f.path());
    c.spoil(f.path());
    const auto before = folderBytes(f.path());
    {
      ScopeWindow w;
      w->OpenPath(QString::fromStdString(f.file(c.file)));
      EXPECT_EQ(w->Scope.IsOpen(), c.opens);
      if (*c.message) {
        const bool found =
            std::any_of(w->Log.Lines().begin(), w->Log.Lines().end(),
                        [&](const dbscope::LogLine& l) { return l.text.contains(q(c.message)); });
        EXPECT_TRUE(found) << w.lastLog().toStdString();
      }
      if (!c.opens) {
        EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Red);
        EXPECT_EQ(w->windowTitle(), q("FMDBSCOPE"));
      } else {
        EXPECT_EQ(w->Scope.Table.RecordCount(), 9);
      }
      if (std::string(c.name) == "missing index") {
        EXPECT_TRUE(w->Scope.TagNames().isEmpty());
      }
      if (std::string(c.name) == "read-only file") {
        w->UpdateActions();
        EXPECT_FALSE(w->Actions.value(q("A_DELETE"))->isEnabled());
        EXPECT_THROW(w->Scope.Table.Edit(), std::exception);
        w->Run(q("A_DELETE"));
        w->Run(q("A_UNDELETE"));
      }
      w->close();
    }
    EXPECT_EQ(folderBytes(f.path()), before);
  }
}

}  // namespace
