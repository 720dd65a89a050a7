// The registration window over 100,000 households and 500,000
// registrations (one person each): opening it, and registering a household
// with two members chosen in the member picker, read the rows shown and a
// few pages of index, never a table (its table components count every
// record they read).
#include "DemoRegistrations.h"
#include "FormsTestSupport.h"
#include "data/TDMAIN.h"
#include "forms/TREG_MAST.h"
#include "forms/TREG_MASTA.h"
#include "framework/TWINLIST.h"

using namespace formstest;

namespace {

constexpr int kHouseholds = 100000;
constexpr int kRegistrations = 500000;
constexpr long long kFewReads = 2000;  // a few pages: far below the tables' sizes

class LargeRegistrations : public WithApp, public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new cb4test::TempFolder;
    systables::WriteDemoRegistrationFolder(
        folder_->path(), systables::MakeDemoRegistrationRows(kHouseholds, kRegistrations));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  LargeRegistrations()
      : module({QString::fromStdString(folder_->path())}, QString()), w(services(), &desktop) {
    w.Today = [] { return QDate(2025, 1, 1); };
    w.resize(745, 520);
    w.show();
    settle();
  }
  framework::RecordWindowServices services() {
    framework::RecordWindowServices s;
    s.beep = [] {};
    s.nextSeqNo = [this](const QString& name, const QString& day) {
      return module.NextSeqNo(name, day);
    };
    return s;
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  long long reads() {
    long long n = module.cb4AUT_MAST.RecordReads;
    for (data::TCB4Table* t : w.Tables) n += t->RecordReads;
    return n;
  }
  void paint() {
    settle();
    w.DBGrid1->viewport()->grab();
    w.edtGRID2->viewport()->grab();
    settle();
  }

  static cb4test::TempFolder* folder_;
  data::TDMAIN module;
  FakeSwitcher desktop;
  forms::TREG_MAST w;
};

cb4test::TempFolder* LargeRegistrations::folder_ = nullptr;

TEST_F(LargeRegistrations, OpeningAndRegisteringReadAFewPages) {
  paint();
  EXPECT_EQ(w.DBEdit1->text(), QString::fromStdString(systables::DemoRegistrationNumber(1)));
  EXPECT_EQ(w.cdsDetail.RecordCount(), 1);
  EXPECT_LT(reads(), kFewReads) << "opening";

  const long long before = reads();
  long long pickerReads = 0;
  w.A_ADD->trigger();
  settle();
  w.ShowModal = [](QDialog& d) {
    auto& p = dynamic_cast<framework::TWINLIST&>(d);
    p.DBGrid1KeyPress(QStringLiteral("054322"));
    p.A_CHOExecute();
    return p.result();
  };
  w.edtButton1->click();
  settle();
  ASSERT_EQ(w.cdsMaster.FieldByName(q("FLO_NO")).AsString().trimmed(), q("054322"));
  w.ShowModal = [&pickerReads](QDialog& d) {
    auto& dual = dynamic_cast<forms::TREG_MASTA&>(d);
    pickerReads = dual.cb4MEB_MAST.RecordReads;
    dual.IncAllBtnClick();
    return int(QDialog::Accepted);
  };
  w.edtButton3->click();
  settle();
  EXPECT_EQ(w.cdsDetail.RecordCount(), 2);
  w.A_WRT->trigger();
  paint();
  ASSERT_EQ(w.LastStatusText, q("存檔完成ＯＫ！"));
  EXPECT_LT(reads() - before, kFewReads) << "registering";
  EXPECT_LT(pickerReads, 10) << "the member picker";
  // The day's counter stood at 1000: the next number follows it.
  EXPECT_EQ(w.cb4View.FieldByName(q("REG_NO")).AsString().trimmed(), q("11401011001"));
}

}  // namespace
