// Record contents moved in the tool: a copy source written over another
// record, a record pasted through the clipboard into
// another table (also from another window), each checked afterwards against
// the stored bytes and every tag.
#include <QApplication>
#include <QClipboard>

#include "RecordCopy.h"
#include "ScopeTestSupport.h"
#include "TagCheck.h"
#include "TransferFixtures.h"

using namespace scopetest;
using dbscope::RecordCopy;
using dbscope::ScopeTable;

namespace {

std::vector<systables::Row> fullRows() {
  return {{{{"CODE", "0001"},
            {"NAME", "a, b \"c\""},
            {"QTY", "12.50"},
            {"CNT", "-3"},
            {"DAY", "20240102"},
            {"OK", "T"},
            {"WIDE", std::string("寬") + kOutsideBig5},
            {"NOTE", "備註\r\n第二行"}}},
          {{{"CODE", "0002"}, {"NAME", "王小明"}, {"QTY", "1"}, {"CNT", "7"}, {"OK", "F"}}},
          {{{"CODE", "0003"}, {"NAME", "third"}, {"WIDE", "三"}}, true}};
}

const char* const kFullFields[] = {"CODE", "NAME", "QTY", "CNT", "DAY", "OK", "WIDE", "NOTE"};

struct TwoTables : ::testing::Test {
  cb4test::TempFolder folder;
  std::string src, trg;
  void SetUp() override {
    offscreenApp();
    systables::CreateTable(folder.path(), tranSpec("SRC_MAST"));
    systables::AppendRows(folder.path(), "SRC_MAST", fullRows());
    // Another layout: fewer fields in another order, one of its own.
    systables::CreateTable(folder.path(), {"TRG_MAST",
                                           {{"WIDE", 'W', 20, 0},
                                            {"CODE", 'C', 8, 0},
                                            {"EXTRA", 'C', 4, 0},
                                            {"NAME", 'C', 20, 0},
                                            {"NOTE", 'M', 10, 0}},
                                           {{"TRG_CODE", "CODE", false, 0, 0}}});
    systables::AppendRows(folder.path(), "TRG_MAST",
                          {{{{"CODE", "T001"}, {"EXTRA", "keep"}, {"NAME", "old"}}}});
    src = folder.file("SRC_MAST.DBF");
    trg = folder.file("TRG_MAST.DBF");
  }
};

TEST_F(TwoTables, TheCopySourceIsWrittenOverTheCurrentRecord) {
  ScopeTable s;
  s.Open(QString::fromStdString(src));
  s.ChooseTag(q("TRAN_CODE"));
  RecordCopy copy(s);
  EXPECT_FALSE(copy.HasSource());
  // The last record can be taken (the table opens on it, at its end).
  s.Table.Last();
  EXPECT_TRUE(copy.SetSource());
  {
    systables::CreateTable(folder.path(), tranSpec("EMPTY"));
    ScopeTable empty;
    empty.Open(QString::fromStdString(folder.file("EMPTY.DBF")));
    EXPECT_FALSE(RecordCopy(empty).SetSource());  // no record to take
  }

  s.GoToPhysical(1);
  ASSERT_TRUE(copy.SetSource());
  // The source over itself changes nothing.
  copy.OverwriteCurrent();
  // And over record 3 (deleted, a key of its own): every field, the key too.
  s.GoToPhysical(3);
  copy.OverwriteCurrent();
  s.Close();
  for (const char* f : kFullFields) {
    SCOPED_TRACE(f);
    EXPECT_EQ(storedBytes(src, 3, f), storedBytes(src, 1, f));
  }
  EXPECT_EQ(storedBytes(src, 1, "CODE"), "0001    ");
  EXPECT_EQ(storedBytes(src, 1, "NOTE"),
            xb::codepage::fromUtf8("備註\r\n第二行", xb::CodePageId::Cp950));
  EXPECT_TRUE(storedDeleted(src, 3));  // the mark is the record's own
  EXPECT_EQ(tagFaults(src), "");
}

TEST_F(TwoTables, ARecordPastedIntoAnotherTableSetsTheFieldsOfTheSameName) {
  QString text;
  {
    ScopeTable s;
    s.Open(QString::fromStdString(src));
    s.GoToPhysical(1);
    text = RecordCopy(s).RecordText();
  }
  EXPECT_TRUE(text.startsWith(q("CODE=0001,\"NAME=a, b \"\"c\"\"\",QTY=12.5,CNT=-3,")))
      << text.toStdString();

  ScopeTable t;
  t.Open(QString::fromStdString(trg));
  t.GoToPhysical(1);
  RecordCopy(t).Paste(text);
  // Waits for the user to post or cancel.
  EXPECT_EQ(t.Table.State(), ds::DataSetState::Edit);
  t.Table.Post();
  t.Close();
  EXPECT_EQ(storedField(trg, 1, "CODE"), "0001");
  EXPECT_EQ(storedField(trg, 1, "NAME"), "a, b \"c\"");
  EXPECT_EQ(storedField(trg, 1, "EXTRA"), "keep");                      // the source has none
  EXPECT_EQ(storedBytes(trg, 1, "WIDE"), storedBytes(src, 1, "WIDE"));  // outside Big5 too
  EXPECT_EQ(storedBytes(trg, 1, "NOTE"), storedBytes(src, 1, "NOTE"));
  EXPECT_EQ(tagFaults(trg), "");
}

TEST_F(TwoTables, PastedTextWithoutItemsOrWithRepeatsChangesOnlyWhatItNames) {
  struct Case {
    const char* text;
    const char* name;  // NAME afterwards
    const char* code;
  };
  const Case cases[] = {
      {"nothing here", "old", "T001"},
      {"", "old", "T001"},
      {"NAME=first,NAME=second,name=third", "first", "T001"},
      {"=x,NOPE=1,code=C9", "old", "C9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScopeTable t;
    t.Open(QString::fromStdString(trg));
    t.GoToPhysical(1);
    RecordCopy(t).Paste(q(c.text));
    EXPECT_EQ(t.Table.State(), ds::DataSetState::Edit);
    EXPECT_EQ(t.Table.FieldByName(q("NAME")).AsString().trimmed(), q(c.name));
    EXPECT_EQ(t.Table.FieldByName(q("CODE")).AsString().trimmed(), q(c.code));
    t.Table.Cancel();
  }
}

TEST_F(TwoTables, TheWindowsCopyInOneAndPasteInAnother) {
  ScopeWindow a, b;
  a->OpenPath(QString::fromStdString(src));
  b->OpenPath(QString::fromStdString(trg));
  // Each opens on its last record, which can be copied and pasted into.
  a->UpdateActions();
  EXPECT_TRUE(a->Actions.value(q("A_COPY"))->isEnabled());
  EXPECT_TRUE(a->Actions.value(q("A_SETSOURCE"))->isEnabled());
  a->Scope.GoToPhysical(1);
  a->Run(q("A_COPY"));
  EXPECT_EQ(a.lastLog(), q("資料結構已複製至剪貼板！"));
  EXPECT_EQ(a.lastColor(), dbscope::ScopeLog::Navy);
  b->Scope.GoToPhysical(1);
  b->Run(q("A_PASTE"));
  EXPECT_EQ(b.lastLog(), q("已將剪貼板資料貼至本筆資料！"));
  EXPECT_EQ(b->Scope.Table.State(), ds::DataSetState::Edit);
  b->Scope.Table.Post();
  EXPECT_EQ(storedField(trg, 1, "CODE"), "0001");
  EXPECT_EQ(storedBytes(trg, 1, "WIDE"), storedBytes(src, 1, "WIDE"));

  // Overwriting needs a source; the source goes with the table.
  a->UpdateActions();
  EXPECT_FALSE(a->Actions.value(q("A_PASTTRG"))->isEnabled());
  a->Run(q("A_SETSOURCE"));
  a->UpdateActions();
  EXPECT_TRUE(a->Actions.value(q("A_PASTTRG"))->isEnabled());
  a->Scope.GoToPhysical(2);
  a->Run(q("A_PASTTRG"));
  EXPECT_EQ(storedField(src, 2, "CODE"), "0001");
  a->Reopen();
  a->UpdateActions();
  EXPECT_FALSE(a->Actions.value(q("A_PASTTRG"))->isEnabled());
  a->CloseTable();
  b->CloseTable();
  EXPECT_EQ(tagFaults(src), "");
  EXPECT_EQ(tagFaults(trg), "");
}

TEST(RecordCopy, CopiesAndPastesTakeTheChangeStampOfNow) {
  cb4test::TempFolder folder;
  makeItems(folder.path());
  const std::string file = folder.file("ITEM_MAST.DBF");
  ScopeWindow w;
  w->OpenPath(QString::fromStdString(file));
  w->cbxHAD_TRA->setChecked(true);
  w->Scope.GoToPhysical(1);
  w->Run(q("A_SETSOURCE"));
  w->Scope.GoToPhysical(2);
  w->Run(q("A_PASTTRG"));
  // HAD_TRA of the source was "X": the changed record is blanked anyway.
  EXPECT_EQ(storedField(file, 2, "CODE"), "5000");
  EXPECT_EQ(storedField(file, 2, "HAD_TRA"), "");

  w->cbxMOD_TIME->setChecked(true);
  QGuiApplication::clipboard()->setText(q("CODE=C1,MOD_TIME=1999010100:00:00"));
  w->Scope.GoToPhysical(4);
  w->Run(q("A_PASTE"));
  w->Scope.Table.Post();
  EXPECT_EQ(storedField(file, 4, "CODE"), "C1");
  EXPECT_EQ(storedField(file, 4, "MOD_TIME"), "2024030514:05:09");
  w->CloseTable();
  EXPECT_EQ(tagFaults(file), "");
}

}  // namespace
