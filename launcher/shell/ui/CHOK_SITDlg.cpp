/*
 * Shows the main menu and starts each job from a button slot, handing it the table registry, the
 * data folder and what else it needs from the settings. The constructor fixes the fonts first,
 * because the window and button sizes are measured from them, and fills the registry last; the
 * destructor empties it. The jobs borrow the registry, the network settings and the dialog by
 * pointer or reference, so the menu must outlive them. Slots that share a name with a free
 * function call it as launcher::..., since the plain name would find the slot again.
 */
#include "launcher/shell/ui/CHOK_SITDlg.h"

#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include "hublib/Globals.h"
#include "launcher/shell/Backup.h"
#include "launcher/shell/ProgramFolder.h"
#include "launcher/shell/ScreenShot.h"
#include "launcher/shell/ui/SupportDlg.h"
#include "launcher/tables/ui/FilPackDlg.h"
#include "launcher/tables/ui/ProgressDialog.h"

namespace launcher {

namespace {

QString fontFace(bool codePage936) {
  return codePage936 ? QStringLiteral("新宋体") : QStringLiteral("細明體");
}

// Lets the screen settle for a moment, the menu's events served.
void settle() {
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
}

// InstallDir1 of the key "Software\松濤-寺廟管理": the update program reads
// the launcher's folder from it.
void recordInstallDir(const std::filesystem::path& programDir) {
  QSettings key(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("松濤-寺廟管理"));
  key.setValue(QStringLiteral("InstallDir1"), QString::fromStdString(programDir.string()));
}

QFont pixelFont(const QString& face, int pixels, bool bold) {
  QFont f(face);
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

}  // namespace

// The network file is read from settings_, not from the parameter, which has been moved from by
// then. This relies on settings_ being declared before network_ in the class.
CHOK_SITDlg::CHOK_SITDlg(std::filesystem::path dataDir, MenuSettings settings, QWidget* parent)
    : QDialog(parent),
      dataDir_(std::move(dataDir)),
      settings_(std::move(settings)),
      network_(settings_.networkFile.empty() ? NetSettings::defaultFile() : settings_.networkFile) {
  QScreen* screen = this->screen();
  // Without a screen the height is passed as 0.
  fonts_ = menuFontHeights(logicalDpiY(), screen ? screen->geometry().height() : 0,
                           settings_.autoFont, settings_.codePage936);
  const QString face = fontFace(settings_.codePage936);
  titleFont_ = pixelFont(face, fonts_.title, true);
  dialogFont_ = QFont(face);
  dialogFont_.setPointSize(9);
  setFont(dialogFont_);
  setWindowTitle(settings_.title.isEmpty() ? QStringLiteral("松濤寺") : settings_.title);
  // dialogRect() measures dialogFont_, so the font must be complete before this line and before
  // the buttons are placed.
  setFixedSize(dialogRect(0, 0, 251, 196).size());

  auto* temple = addButton(kTemple, "1.寺廟管理", 64, 37, 121, 14);
  auto* support = addButton(kSupport, "2.連線及更版", 64, 58, 121, 14);
  auto* filPack = addButton(kFilPack, "4.檔案維護作業", 64, 100, 121, 14);
  auto* sendScreen = addButton(kSendScreen, "5.傳回劃面", 64, 121, 121, 14);
  auto* backup = addButton(kBackup, "6.備份作業", 64, 145, 121, 14);
  auto* leave = addButton(kLeave, "脫離", 100, 173, 50, 16);
  // addButton() turns autoDefault off for each button, so Enter leaves the menu unless another
  // default is set.
  leave->setDefault(true);
  connect(temple, &QPushButton::clicked, this, &CHOK_SITDlg::OnTemple);
  connect(support, &QPushButton::clicked, this, &CHOK_SITDlg::OnSupport);
  connect(filPack, &QPushButton::clicked, this, &CHOK_SITDlg::OnFilPack);
  connect(sendScreen, &QPushButton::clicked, this, &CHOK_SITDlg::OnSendScreen);
  connect(backup, &QPushButton::clicked, this, &CHOK_SITDlg::OnBackup);
  connect(leave, &QPushButton::clicked, this, &QDialog::accept);

  registerSystemTables(registry_, dataDir_);
}

CHOK_SITDlg::~CHOK_SITDlg() {
  // Done here and not left to the member's own destructor, so the tables go while the other
  // members still exist.
  registry_.clear();
}

QRect CHOK_SITDlg::dialogRect(int x, int y, int w, int h) const {
  // Dialog units: a quarter of the font's average width, an eighth of its
  // height.
  const QFontMetrics m(dialogFont_);
  // Multiplied before dividing, so that only the final fraction is lost: with an average width of
  // 6, x = 64 gives 64 * 6 / 4 = 96, while 6 / 4 first would give 64.
  const int bx = m.averageCharWidth(), by = m.height();
  return QRect(x * bx / 4, y * by / 8, w * bx / 4, h * by / 8);
}

QPushButton* CHOK_SITDlg::addButton(int id, const char* caption, int x, int y, int w, int h) {
  auto* b = new QPushButton(QString::fromUtf8(caption), this);
  // The id becomes the object name by which button() finds the widget again, so it must be unique
  // among the buttons under this dialog.
  b->setObjectName(QString::number(id));
  b->setAutoDefault(false);
  b->setGeometry(dialogRect(x, y, w, h));
  return b;
}

QPushButton* CHOK_SITDlg::button(int id) const {
  // Gives null for an id that no button carries.
  return findChild<QPushButton*>(QString::number(id));
}

void CHOK_SITDlg::OnTemple() {
  // The callback lets the temple start open the file maintenance dialog over this menu, with the
  // same registry.
  lastTemple_ = launcher::OnTemple(
      dataDir_,
      [this] {
        FilPackDlg dlg(registry_, dataDir_, this);
        dlg.exec();
      },
      settings_.start);
}

void CHOK_SITDlg::OnSupport() {
  SupportContext context;
  context.dataDir = dataDir_;
  context.programDir = settings_.programDir.empty() ? programFolder() : settings_.programDir;
  context.registry = &registry_;
  // Read from the settings file at each opening, so the dialog starts with the values stored last.
  context.server = network_.update();
  context.start = settings_.start;
  context.recordInstallDir = recordInstallDir;
  SupportDlg dlg(std::move(context), this);
  dlg.exec();
  // The update program replaces the launcher: it must end.
  if (dlg.setupStarted()) accept();
}

bool CHOK_SITDlg::CaptureScreen(const std::filesystem::path& jpeg) {
  // Out of the picture, but not hidden: hiding would end the menu's loop
  // and with it the launcher.
  QScreen* screen = QGuiApplication::primaryScreen();
  // Kept so that the menu returns to its place whether or not a picture was taken.
  const QPoint place = pos();
  // One pixel beyond the corner of all screens together: for a single screen of 1920 by 1080 at
  // the origin that is (1920, 1080).
  if (screen) move(screen->virtualGeometry().right() + 1, screen->virtualGeometry().bottom() + 1);
  // The move needs the event loop to take effect, and what lay under the menu needs time to
  // repaint before the grab.
  settle();
  const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
  move(place);
  settle();
  // Without a screen the picture is null and the result false, with no file written.
  return !picture.isNull() && picture.save(QString::fromStdString(jpeg.string()), "JPG");
}

void CHOK_SITDlg::OnSendScreen() {
  ScreenShotContext context;
  context.dataDir = dataDir_;
  context.settings = &network_;
  context.capture = [this](const std::filesystem::path& jpeg) { return CaptureScreen(jpeg); };
  context.progress = progressWindows(this);
  // A local, so the window it may open goes at the latest when this slot returns; the context only
  // points to it.
  StatusWatch watch(this);
  context.watch = &watch;
  launcher::OnSendScreen(context);
}

void CHOK_SITDlg::OnFilPack() {
  FilPackDlg dlg(registry_, dataDir_, this);
  dlg.exec();
}

void CHOK_SITDlg::OnBackup() {
  // The progress windows are created over this menu as their owner.
  launcher::OnBackup(registry_, dataDir_, progressWindows(this));
}

void CHOK_SITDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CHOK_SITDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The background picture is not at hand: a deep temple red in its place,
  // dark enough for the white title.
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(128, 24, 20));
  g.setColorAt(1, QColor(60, 10, 8));
  p.fillRect(rect(), g);
  // The title on the grid of its font: row 1, column 12, a double-byte
  // character two cells wide.
  p.setFont(titleFont_);
  p.setPen(Qt::white);
  const QFontMetrics m(titleFont_);
  const int cell = m.averageCharWidth();
  int x = 12 * cell;
  // drawText() takes the baseline, hence the ascent on top of one full line for row 1, counted
  // from 0.
  const int y = 1 * (m.height() + m.leading()) + m.ascent();
  // Drawn one by one so that the grid, not the font's own advance, sets the spacing. With a cell
  // of 10 pixels the title starts at 120 and its six characters stand 20 apart, ending at 240.
  for (const QChar c : QStringLiteral("寺廟管理系統")) {
    p.drawText(x, y, QString(c));
    x += (c.unicode() < 0x80 ? 1 : 2) * cell;
  }
}

void CHOK_SITDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("關於 松濤寺廟管理系統(&A)..."), this, &CHOK_SITDlg::OnAbout);
  menu.exec(event->globalPos());
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("關於QOR"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("松濤寺廟管理系統"), this));
  layout->addWidget(new QLabel(versionLine(), this));
  auto* ok = new QPushButton(QStringLiteral("確定"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

QString CAboutDlg::versionLine() {
  // Both numbers go in with one arg() call, so a percent sign in the first would not be taken for
  // a place marker.
  return QStringLiteral("版次：%1-%2")
      .arg(QString::fromLatin1(hub::version_no), QString::fromLatin1(hub::private_no));
}

}  // namespace launcher
