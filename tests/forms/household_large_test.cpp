// The household window over 100,000 households: opening it, scrolling its
// browse grid to the middle and the end, querying by number and searching
// by name read a few pages of records, never the table (its table
// components count every record they read).
#include <QScrollBar>

#include "DemoHouseholds.h"
#include "FormsTestSupport.h"
#include "data/TDMAIN.h"
#include "forms/TFLO_MAST.h"
#include "forms/TFLO_MASTSearch.h"

using namespace formstest;

namespace {

constexpr int kHouseholds = 100000;
constexpr long long kFewReads = 2000;  // a few pages: far below the table's size

// The tables are built once for the whole suite, since writing 100,000 rows for each test would be
// slow; the tests share them and so must leave the records as they found them. Each test still
// gets its own module and window. The module is declared before the window, so it is built first
// and destroyed last.
class LargeHouseholds : public WithApp, public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new cb4test::TempFolder;
    const std::string& dir = folder_->path();
    for (const char* t : {"SYS_MAST", "AUT_MAST", "SES_MAST", "FLO_MAST", "MEB_MAST", "FSS_MAST",
                          "CT2_MAST", "ROD_MAST"})
      systables::CreateSystemTable(dir, t);
    systables::AppendRows(dir, "SYS_MAST", {{{{"SEQ_NO", "001"}}}});
    std::vector<systables::Row> rows;
    rows.reserve(kHouseholds);
    for (int i = 1; i <= kHouseholds; ++i) rows.push_back(systables::DemoHousehold(i));
    // Row i carries the number i padded to six digits, which is why the tests can pair "054321"
    // with DemoName(54321).
    systables::AppendRows(dir, "FLO_MAST", rows);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  LargeHouseholds()
      : module({QString::fromStdString(folder_->path())}, QString()), w(services(), &desktop) {
    w.resize(745, 560);
    w.show();
    settle();
  }
  static framework::RecordWindowServices services() {
    framework::RecordWindowServices s;
    s.beep = [] {};
    return s;
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // A running total since the window was built, so a test of one step subtracts the total taken
  // before it.
  long long reads() {
    long long n = 0;
    for (data::TCB4Table* t : w.Tables) n += t->RecordReads;
    return n;
  }
  // The grab draws the viewport at once, which makes the grid fetch its visible rows. Events are
  // handled before it so that a scroll has taken effect, and after it for whatever the drawing
  // posted.
  void paint() {
    settle();
    w.DBGrid1->viewport()->grab();
    settle();
  }

  static cb4test::TempFolder* folder_;
  data::TDMAIN module;
  FakeSwitcher desktop;
  forms::TFLO_MAST w;
};

cb4test::TempFolder* LargeHouseholds::folder_ = nullptr;

TEST_F(LargeHouseholds, OpensScrollsAndQueriesReadingAFewPages) {
  paint();
  EXPECT_EQ(w.EditOf(q("FLO_NO"))->text(), q("000001"));
  // Nothing is subtracted here: the reads made while opening are what is measured.
  EXPECT_LT(reads(), kFewReads) << "opening";

  long long before = reads();
  w.DBGrid1->verticalScrollBar()->setValue(kHouseholds / 2);
  paint();
  w.DBGrid1->scrollToBottom();
  paint();
  const int bottom = w.DBGrid1->rowAt(w.DBGrid1->viewport()->height() - 1);
  EXPECT_EQ(w.DBGrid1->Model().data(w.DBGrid1->Model().index(bottom, 0)).toString(), q("100000"));
  EXPECT_LT(reads() - before, kFewReads) << "scrolling";

  before = reads();
  w.A_INQ->trigger();
  QTest::keyClicks(w.EditOf(q("FLO_NO")), QStringLiteral("054321"));
  w.A_WRT->trigger();
  settle();
  EXPECT_EQ(w.EditOf(q("FLO_NA"))->text(), QString::fromStdString(systables::DemoName(54321)));
  EXPECT_LT(reads() - before, kFewReads) << "query";
}

TEST_F(LargeHouseholds, TheNameSearchFollowsTheTypedTextReadingAFewPages) {
  forms::TFLO_MASTB search;
  search.resize(480, 360);
  search.show();
  settle();
  const QString name = QString::fromStdString(systables::DemoName(77777));
  search.DBEdit1->setText(name);
  search.DBEdit1Change(name);
  settle();
  search.DBGrid1->viewport()->grab();
  settle();
  EXPECT_TRUE(search.Button1->isEnabled());
  EXPECT_EQ(search.cb4FLO_MAST.FieldByName(q("FLO_NA")).AsString().trimmed(), name);
  // The dialog reads through its own table, which reads() does not count.
  EXPECT_LT(search.cb4FLO_MAST.RecordReads, kFewReads);
}

}  // namespace
