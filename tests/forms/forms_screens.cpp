// Draws the rituals and parameters windows, and the main window with the
// rituals window open, into PNG files for a look by eye:
//   forms_screens OUTPUT_FOLDER
// Runs on any Qt platform; QT_QPA_PLATFORM=offscreen needs no display.
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <cstdio>

#include "SystemTables.h"
#include "data/TCB4Database.h"
#include "forms/FormWindows.h"
#include "forms/TSES_MAST.h"
#include "forms/TSYS_MAST.h"
#include "framework/TFMAIN.h"
#include "report/PrintFonts.h"

namespace {

void makeTables(const std::string& folder) {
  systables::CreateSystemTable(folder, "SES_MAST");
  systables::AppendRows(folder, "SES_MAST",
                        {{{{"SES_NO", "001"}, {"SES_NA", "觀音法會"}}},
                         {{{"SES_NO", "002"}, {"SES_NA", "中元普渡"}}},
                         {{{"SES_NO", "003"}, {"SES_NA", "藥師法會"}}},
                         {{{"SES_NO", "004"}, {"SES_NA", "光明燈"}}}});
  systables::CreateSystemTable(folder, "SYS_MAST");
  systables::AppendRows(folder, "SYS_MAST",
                        {{{{"SEQ_NO", "001"},
                           {"BAK_PATH", "/home/temple/backup"},
                           {"ELS_VER", "2.100"},
                           {"CUS_STR", "松濤寺"},
                           {"PRI_VER", "A01"},
                           {"PAGE_HDR", "97年度光明燈報名單"},
                           {"PAGE_FTR", "松濤寺，詳背面說明。"},
                           {"QOR_ADDR", "台北市中山區松江路一號"}}}});
}

bool save(QWidget& w, const QDir& out, const char* name) {
  QCoreApplication::processEvents();
  const QString file = out.filePath(QString::fromLatin1(name));
  const bool ok = w.grab().save(file);
  std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: forms_screens OUTPUT_FOLDER\n");
    return 2;
  }
  rpt::InstallFontSubstitutions();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("."))) return 1;
  QTemporaryDir data;
  makeTables(data.path().toStdString());
  data::TCB4Database db;
  db.SetDatabaseName(QStringLiteral("CB4Database1"));
  db.SetTablePath(data.path());
  db.SetIndexPath(data.path());

  framework::RecordWindowServices services;
  bool ok = true;
  {
    forms::TSES_MAST rituals(services);
    rituals.resize(745, 506);
    rituals.show();
    ok &= save(rituals, out, "rituals.png");
    rituals.A_ADD->trigger();
    ok &= save(rituals, out, "rituals-add.png");
  }
  {
    forms::TSYS_MAST parameters(services);
    parameters.resize(745, 506);
    parameters.show();
    ok &= save(parameters, out, "parameters.png");
    parameters.A_MOD->trigger();
    ok &= save(parameters, out, "parameters-modify.png");
  }
  {
    framework::TFMAIN frame(QStringLiteral("松濤寺"), QStringLiteral("2.100"),
                            QStringLiteral("A01"));
    forms::RegisterWindows(frame, services);
    frame.resize(1024, 768);
    frame.show();
    frame.ShowWindow(QStringLiteral("SES_MAST"));
    frame.Instance(QStringLiteral("SES_MAST"))->move(20, 20);
    ok &= save(frame, out, "main-with-rituals.png");
    // Maximized: its tool bar under the menu bar, its menu in the menu bar.
    frame.Instance(QStringLiteral("SES_MAST"))->showNormal();
    frame.Instance(QStringLiteral("SES_MAST"))->showMaximized();
    ok &= save(frame, out, "main-rituals-maximized.png");
  }
  return ok ? 0 : 1;
}
