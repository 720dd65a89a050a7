#pragma once
#include <QDialog>
#include <QFont>
#include <filesystem>

#include "launcher/shell/MenuFonts.h"
#include "launcher/shell/TempleStart.h"
#include "launcher/shell/net/NetSettings.h"
#include "launcher/tables/TableRegistry.h"

class QPushButton;

namespace launcher {

// What the main menu takes from the program around it.
struct MenuSettings {
  bool autoFont = true;      // the setting FONT/AutoFont
  bool codePage936 = false;  // the program's ANSI code page is 936
  QString title;             // the organisation name; empty: "松濤寺"
  ProgramStarter start = startDetached;
  // The network settings; empty: the user's own file.
  std::filesystem::path networkFile;
  // The launcher's folder, where the update program's key is installed;
  // empty: the running launcher's.
  std::filesystem::path programDir;
};

// The launcher's main menu: its buttons, the title drawn over the
// background in fonts chosen for the screen, and the table registry it
// fills when it opens and empties when it closes.
class CHOK_SITDlg : public QDialog {
  Q_OBJECT

 public:
  // Button ids of the menu.
  enum : int {
    kTemple = 1000,
    kSupport = 1001,
    kFilPack = 1003,
    kSendScreen = 1004,
    kBackup = 1005,
    kLeave = 1,
  };

  CHOK_SITDlg(std::filesystem::path dataDir, MenuSettings settings, QWidget* parent = nullptr);
  ~CHOK_SITDlg() override;

  const TableRegistry& registry() const { return registry_; }
  QPushButton* button(int id) const;
  const MenuFonts& fonts() const { return fonts_; }
  NetSettings& network() { return network_; }
  // Hides the menu, takes the whole screen and saves it as a JPEG picture.
  bool CaptureScreen(const std::filesystem::path& jpeg);
  TempleResult lastTemple() const { return lastTemple_; }

 public slots:
  void OnTemple();
  void OnSupport();
  void OnFilPack();
  void OnSendScreen();
  void OnBackup();
  void OnAbout();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPushButton* addButton(int id, const char* caption, int x, int y, int w, int h);
  QRect dialogRect(int x, int y, int w, int h) const;

  std::filesystem::path dataDir_;
  MenuSettings settings_;
  TableRegistry registry_;
  NetSettings network_;
  MenuFonts fonts_;
  QFont dialogFont_, titleFont_;
  TempleResult lastTemple_ = TempleResult::VersionDiffers;
};

// "關於QOR": the version line "版次：" version_no "-" private_no.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  static QString versionLine();
};

}  // namespace launcher
