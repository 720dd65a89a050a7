// The network windows of the launcher: the status window and its watch,
// the connect-and-update dialog, the menu's two network buttons, and the
// screenshot sent end to end (on a real display only).
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "NetTestSupport.h"
#include "ShellTestSupport.h"
#include "launcher/shell/ui/CHOK_SITDlg.h"
#include "launcher/shell/ui/CInterSta.h"
#include "launcher/shell/ui/SupportDlg.h"
#include "launcher/tables/FileFinder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class NetworkWindows : public shelltest::LauncherDataTest {
 protected:
  NetworkWindows() { owner.show(); }
  // Keeps a picture of the window when REPORT_SAMPLE_DIR names a folder.
  static void keepPicture(QWidget& w, const char* name) {
    if (const char* dir = std::getenv("REPORT_SAMPLE_DIR"))
      w.grab().save(QString::fromStdString((fs::path(dir) / name).string()));
  }
  QApplication& app = shelltest::app();
  QWidget owner;
};

TEST_F(NetworkWindows, StatusWindowTakesCancelOnceAndFreesOnlyTheOwnerItDisabled) {
  {
    launcher::CInterSta status(77);
    EXPECT_EQ(status.windowTitle(), QStringLiteral("資料處理中..."));
    ASSERT_TRUE(status.Create(&owner));
    EXPECT_FALSE(owner.isEnabled());
    status.findChild<QPushButton*>()->click();
    EXPECT_EQ(status.TakeCancel(), 1);
    EXPECT_EQ(status.TakeCancel(), 0);
    status.close();  // the close box cancels too, and the window stays
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(status.TakeCancel(), 1);
    status.DestroyWindow();
    EXPECT_TRUE(owner.isEnabled());
  }
  owner.setEnabled(false);
  {
    launcher::CInterSta status;
    status.Create(&owner);
  }
  EXPECT_FALSE(owner.isEnabled());
}

TEST_F(NetworkWindows, WatchShowsTheWindowAfterTwoSecondsAndEndsIt) {
  launcher::StatusWatch watch(&owner, 0ms);
  watch.setTitle("Internet連線狀況檢查...");
  EXPECT_FALSE(watch.poll(1999ms, "等待主機回應中....3"));
  EXPECT_EQ(watch.window(), nullptr);
  EXPECT_TRUE(owner.isEnabled());
  EXPECT_FALSE(watch.poll(2000ms, "等待主機回應中....3"));
  ASSERT_NE(watch.window(), nullptr);
  EXPECT_EQ(watch.window()->title(), QStringLiteral("Internet連線狀況檢查..."));
  EXPECT_EQ(watch.window()->text(), QStringLiteral("等待主機回應中....3"));
  EXPECT_FALSE(owner.isEnabled());
  keepPicture(*watch.window(), "network-status.png");
  watch.window()->findChild<QPushButton*>()->click();
  EXPECT_TRUE(watch.poll(2050ms, "等待主機回應中....3"));
  watch.timedOut("回應逾時﹐作業中止.....3");
  EXPECT_EQ(watch.window()->text(), QStringLiteral("回應逾時﹐作業中止.....3"));
  watch.done();
  EXPECT_EQ(watch.window(), nullptr);
  EXPECT_TRUE(owner.isEnabled());
}

TEST_F(NetworkWindows, ConnectAndUpdateDialogHasItsThreeJobs) {
  launcher::SupportDlg dlg({}, &owner);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("連線及更版"));
  const std::vector<std::pair<int, const char*>> buttons{
      {launcher::SupportDlg::kDownload, "1由Internet網站下載新版軟體"},
      {launcher::SupportDlg::kRunSetup, "2啟動新版軟體ＳＥＴＵＰ程式"},
      {launcher::SupportDlg::kSendData, "3打包並傳送資料檔給電腦公司"},
      {launcher::SupportDlg::kLeave, "脫離"}};
  int lastY = -1;
  for (const auto& [id, caption] : buttons) {
    QPushButton* b = dlg.button(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->text(), QString::fromUtf8(caption));
    EXPECT_TRUE(b->isEnabled());
    EXPECT_GT(b->y(), lastY);
    EXPECT_LE(b->geometry().right(), dlg.width());
    lastY = b->y();
  }
  EXPECT_TRUE(dlg.button(launcher::SupportDlg::kLeave)->isDefault());
  keepPicture(dlg, "support-dialog.png");
  dlg.button(launcher::SupportDlg::kLeave)->click();
  EXPECT_FALSE(dlg.isVisible());
}

// The menu's 5.傳回劃面 on a real screen, from the menu's own loop: the
// picture shows what lies under the menu, not the menu, goes to the support
// server and is deleted here; the menu stays open. Run under Xvfb.
TEST_F(NetworkWindows, ScreenshotIsSentFromTheMenuOnARealDisplay) {
  if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
    GTEST_SKIP() << "needs a display (LAUNCHER_TEST_ON_DISPLAY under Xvfb)";
  nettest::TempDir serverRoot, config;
  fs::create_directory(serverRoot.path / "shots");
  auto server = nettest::ftpServer(serverRoot.path);
  nettest::writeFile(data() / "sitno.txt", "07");
  launcher::MenuSettings settings;
  settings.networkFile = config.path / "network.conf";
  launcher::CHOK_SITDlg menu(data(), settings);
  menu.network().setSupport({"127.0.0.1", "shots", "temple", "secret", server.port()});
  menu.network().setSupportTakenOver();
  owner.hide();
  // Something to see beside the menu.
  QWidget mark;
  mark.setWindowFlags(Qt::FramelessWindowHint);
  mark.setStyleSheet(QStringLiteral("background: rgb(0, 200, 0)"));
  mark.setGeometry(0, 0, 200, 200);
  mark.show();
  bool served = false;
  QRect menuArea;
  QTimer::singleShot(0, &menu, [&] {
    menuArea = menu.frameGeometry();
    menu.button(launcher::CHOK_SITDlg::kSendScreen)->click();
    QTimer::singleShot(0, &menu, [&] {
      served = true;
      menu.accept();
    });
  });
  menu.exec();
  EXPECT_TRUE(served);  // the menu's loop ran on after the picture
  const auto sent = launcher::findFiles(serverRoot.path / "shots", "SIT07-01-*.jpg");
  ASSERT_EQ(sent.size(), 1u) << (host.boxes.empty() ? "" : host.boxes.back().text);
  const QImage picture(QString::fromStdString((serverRoot.path / "shots" / sent[0]).string()));
  EXPECT_EQ(picture.size(), QGuiApplication::primaryScreen()->size());
  const QColor seen = picture.pixelColor(100, 100);
  EXPECT_TRUE(seen.green() > 150 && seen.red() < 80) << seen.name().toStdString();
  // Where the menu stands the picture shows the empty screen.
  EXPECT_LT(picture.pixelColor(menuArea.center()).red(), 40);
  EXPECT_TRUE(launcher::findFiles(data(), "*.jpg").empty());
  EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
