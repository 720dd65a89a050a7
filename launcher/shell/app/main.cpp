// QOR: the launcher of the temple office system. It takes no arguments and
// is started in the data directory, which it keeps as the shared library's
// default_dir; the temple office program is expected beside it.
#include <QApplication>
#include <QSettings>

#include "hublib/Environment.h"
#include "hublib/Globals.h"
#include "hublib/HubInit.h"
#include "launcher/shell/LauncherVersion.h"
#include "launcher/shell/SysMastRecord.h"
#include "launcher/shell/ui/CHOK_SITDlg.h"
#include "launcher/shell/ui/MessageHost.h"
#include "report/PrintFonts.h"
#include "xbase/CodePage.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("霽嵐資訊"));
  QApplication::setApplicationName(QStringLiteral("QOR"));
  rpt::InstallFontSubstitutions();

  const QSettings settings;
  launcher::MenuSettings menu;
  menu.codePage936 = settings.value(QStringLiteral("AnsiCodePage")).toInt() == 936;
  menu.autoFont = settings.value(QStringLiteral("FONT/AutoFont"), 1).toInt() != 0;
  hub::environment().codePage = menu.codePage936 ? xb::CodePageId::Cp936 : xb::CodePageId::Cp950;
  hub::environment().organisationName =
      settings.value(QStringLiteral("CusStr")).toString().toStdString();

  launcher::MessageHost host;
  hub::setHost(&host);
  hub::hub_init1(__FILE__, __LINE__);
  launcher::loadVersion();
  // Without a setting of its own the organisation keeps the name its data
  // carries, which the upgrade writes back.
  if (hub::isBlankGlobal(hub::cus_str)) {
    launcher::SysMastValues sys;
    if (launcher::readSysMast(hub::default_dir, launcher::SysMastRow::Record001, sys) == 0 &&
        sys.found)
      hub::setGlobal(hub::cus_str, sys.cusStr);
  }
  menu.title =
      QString::fromStdString(xb::codepage::toUtf8(hub::cus_str, hub::codePage())).trimmed();
  QApplication::setApplicationDisplayName(menu.title.isEmpty() ? QStringLiteral("松濤寺")
                                                               : menu.title);

  launcher::CHOK_SITDlg dlg(hub::default_dir, menu);
  dlg.exec();
  return 0;
}
