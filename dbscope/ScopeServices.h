#pragma once
// What the tool's window takes from outside, so that a test can stand in:
// the clock, modal dialogs, message boxes, the beep, the file dialog, the
// start of other programs, the settings file and the instances' folder.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

namespace dbscope {

struct ScopeServices {
  std::function<QDateTime()> Now;
  // Shows a dialog modally; its result (QDialog::Accepted or Rejected).
  std::function<int(QDialog&)> Exec;
  std::function<void(const QString&)> Message;
  std::function<void()> Beep;
  // A file chosen to open (filter, start folder); "" when cancelled.
  std::function<QString(const QString& filter, const QString& folder)> ChooseFile;
  // Starts a program detached in a folder; false when it cannot be started.
  std::function<bool(const QString& program, const QStringList& args, const QString& folder)> Start;
  // Asks the program to end once the pending work is done.
  std::function<void()> Quit;
  QString SettingsPath;    // "" : the user's settings of the tool
  QString InstanceFolder;  // "" : the user's runtime folder
  QString ProgramFolder;   // where is_rdonly.txt and is_client.txt may stand; "" : the executable's

  // The real ones, for the program.
  static ScopeServices Real();
  // Fills what is left empty with the real ones.
  void Complete();
};

}  // namespace dbscope
