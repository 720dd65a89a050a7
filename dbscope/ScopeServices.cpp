/*
 * Fills the service slots a caller left empty with their real Qt versions, so a test can set a few
 * and let Complete() supply the rest.
 */
#include "ScopeServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>

namespace dbscope {

ScopeServices ScopeServices::Real() {
  ScopeServices s;
  s.Complete();
  return s;
}

void ScopeServices::Complete() {
  if (!Now) Now = [] { return QDateTime::currentDateTime(); };
  if (!Exec) Exec = [](QDialog& d) { return d.exec(); };
  if (!Message)
    Message = [](const QString& text) {
      QMessageBox::information(QApplication::activeWindow(), QStringLiteral("DBSCOPE"), text);
    };
  if (!Beep) Beep = [] { QApplication::beep(); };
  if (!ChooseFile)
    ChooseFile = [](const QString& filter, const QString& folder) {
      return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), folder, filter);
    };
  if (!Start)
    Start = [](const QString& program, const QStringList& args, const QString& folder) {
      return QProcess::startDetached(program, args, folder);
    };
  // The quit is queued, so the handler that asked for it runs to its end before the event loop
  // stops.
  if (!Quit)
    Quit = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
  // SettingsPath and InstanceFolder stay empty: for them "" is already a meaningful value.
  if (ProgramFolder.isEmpty()) ProgramFolder = QApplication::applicationDirPath();
}

}  // namespace dbscope
