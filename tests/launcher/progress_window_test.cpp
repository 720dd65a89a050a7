// The progress window on the offscreen platform, and its percentage.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>
#include <optional>

#include "launcher/tables/ProgressPercent.h"
#include "launcher/tables/ui/ProgressDialog.h"

namespace {

// Widgets need a QApplication to exist first, so each window test calls this before building one.
// The platform must be set before the constructor reads it, and argc and argv are static because
// Qt keeps referring to them for the life of the application.
QApplication& app() {
  static int argc = 1;
  static char name[] = "launcher_tests";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication a(argc, argv);
  return a;
}

TEST(ProgressPercent, ByRangeAndPosition) {
  struct Case {
    long lower, upper, position;
    std::optional<int> percent;
  };
  // The share is (position - lower) / (upper - lower), cut to a whole number: 50 of 101 is 49.5
  // and gives 49, and 56 in 1..111 is 55 / 110 and gives 50. A position past the end starts over,
  // so 150 in 0..100 gives 50, yet the exact end gives 100 and not 0.
  const Case cases[] = {
      {0, 101, 101, 100},      {0, 101, 50, 49},        {0, 100, 150, 50},
      {1, 111, 111, 100},      {5, 5, 5, std::nullopt},  // an empty range divides by nothing
      {0, 0, 3, std::nullopt}, {1, 111, 56, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(launcher::progressPercent(c.lower, c.upper, c.position), c.percent)
        << c.lower << ".." << c.upper << " at " << c.position;
  EXPECT_EQ(launcher::percentText(45), "45%");
}

TEST(ProgressWindow, DisablesItsOwnerUntilItGoes) {
  app();
  QWidget owner;
  owner.show();
  {
    // The inner block ends the dialog's life, and its destruction is what enables the owner again.
    auto dlg = std::make_unique<launcher::CProgressDlg>(launcher::kCaptionUpgrade);
    ASSERT_TRUE(dlg->Create(&owner));
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_TRUE(dlg->isEnabled());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("更新版本...."));
  }
  EXPECT_TRUE(owner.isEnabled());
  // An owner that was disabled already stays so.
  owner.setEnabled(false);
  {
    // Here the owner is disabled before Create, so the dialog must restore the earlier state and
    // not simply enable the owner.
    launcher::CProgressDlg dlg(0);
    dlg.Create(&owner);
  }
  EXPECT_FALSE(owner.isEnabled());
}

// takeCancel() reports a request and clears it, so two clicks before the first call count as one
// and the second call returns 0.
TEST(ProgressWindow, CancelIsSeenOnceAndTheWindowStays) {
  app();
  launcher::CProgressDlg dlg(0);
  dlg.Create(nullptr);
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("資料處理中..."));
  auto* cancel = dlg.findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
  cancel->click();
  cancel->click();
  EXPECT_EQ(dlg.takeCancel(), 1);
  EXPECT_EQ(dlg.takeCancel(), 0);
  dlg.close();  // the close box cancels too, and the window stays
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.takeCancel(), 1);
}

TEST(ProgressWindow, ShowsThePercentageOfEachStep) {
  app();
  launcher::CProgressDlg dlg(launcher::kCaptionOpenTest);
  dlg.Create(nullptr);
  // The text before a position is set has spaces around the number, unlike the "0%" that setPos
  // writes.
  EXPECT_EQ(dlg.percentText(), QStringLiteral(" 0 %"));
  dlg.setRange(1, 111);
  dlg.setStep(10);
  dlg.setPos(1);
  EXPECT_EQ(dlg.percentText(), QStringLiteral("0%"));
  // stepIt() returns the position before the step, here 1. The bar then stands at 11, and 10 / 110
  // is 9.09, shown as 9%.
  EXPECT_EQ(dlg.stepIt(), 1);
  EXPECT_EQ(dlg.percentText(), QStringLiteral("9%"));
  // Ten more steps of 10 lead from 11 to 111, the upper end.
  for (int i = 0; i < 10; ++i) dlg.stepIt();
  EXPECT_EQ(dlg.percentText(), QStringLiteral("100%"));
  dlg.setText("檢查 FLO_MAST ");
  EXPECT_EQ(dlg.jobText(), QStringLiteral("檢查 FLO_MAST "));
  dlg.setRange(7, 7);  // no percentage, and no division by zero
  dlg.setPos(7);
  // With an empty range there is no new percentage, so the last text stays.
  EXPECT_EQ(dlg.percentText(), QStringLiteral("100%"));
}

}  // namespace

#include "HubTestSupport.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/ui/FilPackDlg.h"

namespace {

TEST(FileMaintenanceDialog, StartRunsTheChosenJobAndStaysOpen) {
  app();
  hubtest::TempDir dir;
  hubtest::ScriptedHost host;
  launcher::TableRegistry registry;
  launcher::registerSystemTables(registry, dir.path());
  launcher::FilPackDlg dlg(registry, dir.path());
  dlg.show();
  EXPECT_EQ(dlg.selectedJob(), launcher::MaintenanceJob::Upgrade);
  dlg.selectJob(launcher::MaintenanceJob::Reindex);
  QPushButton* start = nullptr;
  // The button is picked by its text because the dialog may hold several.
  for (auto* b : dlg.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("開始")) start = b;
  ASSERT_NE(start, nullptr);
  start->click();
  // The outcome is read directly after click(), which relies on the job running to its end inside
  // the click handler.
  EXPECT_TRUE(dlg.lastOutcome().started);
  EXPECT_TRUE(dlg.lastOutcome().failures.empty());
  // The test put no table in the folder, so the reindex job has to create the missing table along
  // with its index.
  EXPECT_TRUE(launcher::findFile(dir.path(), "ROD_MAST.CDX"));
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(dlg.isEnabled());  // the progress window gave it back
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_NE(host.boxes.back().text.find("作業完成!"), std::string::npos);
}

}  // namespace
