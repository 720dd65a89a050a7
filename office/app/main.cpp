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
#include "framework/TFMAIN.h"
#include "report/PrintFonts.h"

int main(int argc, char** argv) {
  office::QorExtApplication app(argc, argv);
  rpt::InstallFontSubstitutions();
  office::StartResult start = office::OpenDataModule(app.arguments().mid(1), QDir::currentPath());
  if (!start.module) {
    QMessageBox::critical(nullptr, QStringLiteral("松濤寺廟管理系統"), start.error);
    return 1;
  }
  office::EscapeLockWait lockWait(start.module->lockWait, 10);
  const office::ProgramSettings settings =
      office::ReadProgramSettings(QSettings(QStringLiteral("temple"), QStringLiteral("qor_ext")));
  framework::TFMAIN frame(start.module->CusStr, start.module->ElsVer, start.module->PriVer);
  frame.codePage936 = settings.codePage936;
  app.SetFrame(&frame);
  framework::RecordWindowServices services;
  services.codePage936 = settings.codePage936;
  services.beep = [] { QApplication::beep(); };
  services.lockWait = start.module->lockWait;
  forms::RegisterWindows(frame, services);
  // Without a window manager (Xvfb) maximizing does nothing: fill the screen.
  frame.setGeometry(frame.screen()->availableGeometry());
  frame.showMaximized();
  return app.exec();
}
