// The main menu on the offscreen platform: its buttons, its registry, its
// fonts for the screen and the About box's version line.
#include <QApplication>
#include <QPushButton>

#include "ShellTestSupport.h"
#include "launcher/shell/LauncherVersion.h"
#include "launcher/shell/MenuFonts.h"
#include "launcher/shell/ui/CHOK_SITDlg.h"

namespace {

QApplication& app() {
  return shelltest::app();
}

// The rows pin the limits. A height of 480 still gives the fixed 13 and 19 with autoSized false,
// while 500 is already scaled. At 96 dpi the body stops at 15 and the title at 22, except in the
// cp936 row, where the title is twice the body: 2 × 15 = 30.
TEST(MenuFonts, FollowTheScreenUpToTheirCap) {
  struct Case {
    int dpi, height;
    bool autoFont, cp936;
    launcher::MenuFonts expected;
  } cases[] = {
      {96, 480, true, false, {13, 19, false}},   // not taller than 480
      {96, 768, false, false, {13, 19, false}},  // AutoFont off
      {96, 600, true, false, {15, 22, true}},    // 16, capped
      {96, 768, true, false, {15, 22, true}},    // 20, capped
      {96, 1080, true, true, {15, 30, true}},    // twice under 936
      {72, 500, true, false, {10, 15, true}},
  };
  for (const auto& c : cases) {
    const auto f = launcher::menuFontHeights(c.dpi, c.height, c.autoFont, c.cp936);
    EXPECT_EQ(f.body, c.expected.body) << c.dpi << " " << c.height;
    EXPECT_EQ(f.title, c.expected.title) << c.dpi << " " << c.height;
    EXPECT_EQ(f.autoSized, c.expected.autoSized) << c.dpi << " " << c.height;
  }
}

class MainMenu : public shelltest::LauncherDataTest {
 protected:
  // Qt needs a QApplication before the first widget is constructed. The fixture's constructor runs
  // before the test body, so the menus built there find one.
  MainMenu() { app(); }
};

TEST_F(MainMenu, OffersItsButtonsAndRegistersTheTables) {
  launcher::CHOK_SITDlg menu(data(), {});
  EXPECT_EQ(menu.windowTitle(), QStringLiteral("松濤寺"));
  const std::pair<int, const char*> buttons[] = {
      {launcher::CHOK_SITDlg::kTemple, "1.寺廟管理"},
      {launcher::CHOK_SITDlg::kSupport, "2.連線及更版"},
      {launcher::CHOK_SITDlg::kFilPack, "4.檔案維護作業"},
      {launcher::CHOK_SITDlg::kSendScreen, "5.傳回劃面"},
      {launcher::CHOK_SITDlg::kBackup, "6.備份作業"},
      {launcher::CHOK_SITDlg::kLeave, "脫離"}};
  // The assertion stops the test on a missing button, because the next line dereferences the
  // pointer.
  for (const auto& [id, caption] : buttons) {
    QPushButton* b = menu.button(id);
    ASSERT_NE(b, nullptr) << caption;
    EXPECT_EQ(b->text(), QString::fromUtf8(caption));
  }
  EXPECT_TRUE(menu.button(launcher::CHOK_SITDlg::kLeave)->isDefault());
  // The buttons keep their order down the menu.
  EXPECT_LT(menu.button(launcher::CHOK_SITDlg::kTemple)->y(),
            menu.button(launcher::CHOK_SITDlg::kBackup)->y());

  // The names are compared as a whole vector, so a changed order of registration fails as surely
  // as a missing or additional table.
  std::vector<std::string> names;
  for (const auto& e : menu.registry().entries()) {
    names.push_back(e.name);
    EXPECT_EQ(e.path, data());
    EXPECT_EQ(e.skip, 0);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"aut_mast", "ct2_mast", "flo_mast", "meb_mast",
                                             "rod_mast", "ses_mast", "fss_mast", "reg_mast",
                                             "re1_mast", "emp_mast", "sys_mast"}));
}

TEST_F(MainMenu, TheTempleButtonStartsTheOfficeProgramOnTheData) {
  makeSystemTables();
  // The record carries 2.002 and 00003, the same version the About box is expected to show. The
  // data therefore counts as current, and the click goes straight to the start without a box.
  append("SYS_MAST", {{"SEQ_NO", "001"}, {"ELS_VER", "2.002"}, {"PRI_VER", "00003"}});
  std::vector<std::string> started;
  launcher::MenuSettings s;
  // The recorder stands in for the real starter and reports success, which yields Started. It
  // stores the program's file name, then the working folder, then the arguments. The two equal
  // paths expected below are thus the working folder and the single argument.
  s.start = [&](const std::filesystem::path& program, const std::vector<std::string>& args,
                const std::filesystem::path& workDir) {
    started = {program.filename().string(), workDir.string()};
    started.insert(started.end(), args.begin(), args.end());
    return true;
  };
  launcher::CHOK_SITDlg menu(data(), s);
  // click() emits its signal at once, so the result can be read on the next line without running
  // an event loop.
  menu.button(launcher::CHOK_SITDlg::kTemple)->click();
  EXPECT_EQ(menu.lastTemple(), launcher::TempleResult::Started);
  EXPECT_EQ(started, (std::vector<std::string>{"qor_ext", data().string(), data().string()}));
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(MainMenu, TitleIsTheOrganisation) {
  launcher::MenuSettings s;
  s.title = QStringLiteral("慈雲宮");
  launcher::CHOK_SITDlg menu(data(), s);
  EXPECT_EQ(menu.windowTitle(), QStringLiteral("慈雲宮"));
}

TEST_F(MainMenu, AboutShowsTheCompiledVersion) {
  launcher::loadVersion();
  // The line is checked twice: against the two version functions, which proves how it is put
  // together, and against the literal text, which proves the values themselves.
  EXPECT_EQ(launcher::CAboutDlg::versionLine(),
            QString::fromStdString("版次：" + launcher::productVersion() + "-" +
                                   launcher::privateBuild()));
  EXPECT_EQ(launcher::CAboutDlg::versionLine(), QStringLiteral("版次：2.002-00003"));
}

}  // namespace
