// The window over a table of 100,000 records reads the rows it shows and
// a few pages more, never the whole table (the table counts every record
// it reads): at open, scrolling to the end and back, in tag order, going
// to a record number and seeking a text.
#include <QScrollBar>

#include "ScopeTestSupport.h"

using namespace scopetest;

namespace {

constexpr int kRecords = 100000;
constexpr long long kFewReads = 2000;

class LargeTable : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new cb4test::TempFolder;
    systables::CreateTable(folder_->path(), {"BIG_MAST",
                                             {{"CODE", 'C', 6, 0}, {"NAME", 'C', 12, 0}},
                                             {{"BIG_CODE", "CODE", false, 0, 0}}});
    std::vector<systables::Row> rows;
    rows.reserve(kRecords);
    for (int i = kRecords - 1; i >= 0; --i) {
      char c[8];
      std::snprintf(c, sizeof c, "%06d", i);
      rows.push_back({{{"CODE", c}, {"NAME", std::string("N") + c}}});
    }
    systables::AppendRows(folder_->path(), "BIG_MAST", rows);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static cb4test::TempFolder* folder_;
};

cb4test::TempFolder* LargeTable::folder_ = nullptr;

TEST_F(LargeTable, TheWindowReadsOnlyWhatItShows) {
  ScopeWindow w;
  w->resize(1000, 700);
  w->show();
  long long& reads = w->Scope.Table.RecordReads;
  auto paint = [&] {
    settle();
    w->DBGrid2->viewport()->grab();
    w->DBGrid1->viewport()->grab();
    settle();
  };
  w->OpenPath(QString::fromStdString(folder_->file("BIG_MAST.DBF")));
  paint();
  EXPECT_EQ(w->labREC_N->text(), q("100000"));
  EXPECT_LT(reads, kFewReads);

  struct Step {
    const char* name;
    std::function<void()> run;
    const char* code;  // the current record afterwards ("" : not checked)
  };
  const Step steps[] = {
      {"top", [&] { w->DBGrid2->verticalScrollBar()->setValue(0); }, ""},
      {"end",
       [&] {
         w->DBGrid2->verticalScrollBar()->setValue(w->DBGrid2->verticalScrollBar()->maximum());
       },
       ""},
      {"tag", [&] { w->ComboBox2Change(q("BIG_CODE")); }, ""},
      {"last in tag", [&] { w->Scope.Table.Last(); }, "099999"},
      {"record number", [&] { w->Scope.GoToPhysical(50000); }, "050000"},
      {"seek",
       [&] {
         w->Search.CheckTag();
         w->Search.SeekText(q("012345"));
       },
       "012345"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    reads = 0;
    s.run();
    paint();
    EXPECT_LT(reads, kFewReads);
    if (*s.code) {
      EXPECT_EQ(w.field("CODE"), q(s.code));
    }
  }
}

}  // namespace
