// qor_ext: the temple office program. The data directory is the first
// argument, else the current directory.
#include <QDir>
#include <QMessageBox>
#include <QScreen>

#include "app/EscapeLockWait.h"
#include "app/ProgramSettings.h"
#include "app/ProgramStart.h"
#include "app/QorExtApplication.h"
#include "forms/FormWindows.h"
#include "framework/ProgramPrinter.h"
#include "framework/TFMAIN.h"
#include "report/PrintFonts.h"
#include "report/PrinterChoiceDialog.h"

// The order matters: the settings come before the looks, which need the language, and the looks
// before the first message box, so that its icon and buttons are the program's.
int main(int argc, char** argv) {
  office::QorExtApplication app(argc, argv);
  rpt::InstallFontSubstitutions();
  const office::ProgramSettings settings =
      office::ReadProgramSettings(QSettings(QStringLiteral("temple"), QStringLiteral("qor_ext")));
  if (!app.UseProgramLooks(settings.codePage936))
    qWarning("qor_ext: Qt's Chinese catalogue is missing (Debian package qt6-translations-l10n)");
  // mid(1) drops the program's own name, so the data directory comes first in the list.
  office::StartResult start = office::OpenDataModule(app.arguments().mid(1), QDir::currentPath());
  if (!start.module) {
    QMessageBox::critical(nullptr, framework::TFMAIN::Caption(), start.error);
    return 1;
  }
  // Declared after the module and before the frame: locals go in reverse order, so the hooks last
  // as long as the windows and the module outlasts both.
  office::EscapeLockWait lockWait(start.module->lockWait, 10);
  // The program's printer: the list windows' printer box chooses it.
  rpt::SystemPrinterCatalog printers;
  rpt::DialogPrinterChooser printerDialog;
  rpt::SystemPrinterOpener printerOpener;
  framework::ProgramPrinter printer(printers, printerDialog, printerOpener);
  framework::TFMAIN frame(start.module->CusStr, start.module->ElsVer, start.module->PriVer);
  frame.codePage936 = settings.codePage936;
  app.SetFrame(&frame);
  framework::RecordWindowServices services;
  services.codePage936 = settings.codePage936;
  services.beep = [] { QApplication::beep(); };
  // Taken only after lockWait has set the hooks, so that record windows wait and give up the same
  // way.
  services.lockWait = start.module->lockWait;
  // A bare pointer: start owns the module and, declared earlier, outlives the frame.
  services.nextSeqNo = [module = start.module.get()](const QString& name, const QString& day) {
    return module->NextSeqNo(name, day);
  };
  forms::RegisterWindows(frame, services, &printer.Printer());
  framework::ListWindowServices listServices;
  listServices.printer = &printer;
  listServices.beep = services.beep;
  forms::RegisterPrintWindows(frame, listServices);
  // Without a window manager (Xvfb) maximizing does nothing: fill the screen.
  frame.setGeometry(frame.screen()->availableGeometry());
  frame.showMaximized();
  return app.exec();
}
