#pragma once
// The application of qor_ext: an error that leaves an event handler (a lock
// not granted, a failed write) goes to the status line of the active record
// window, else to the main window's status line, instead of ending the
// program. The application's key dispatcher gives record windows their keys
// before their controls.
#include <QApplication>
#include <QPointer>

#include "framework/TFBaseForm4.h"
#include "widgets/ErrorRouter.h"

namespace office {

class QorExtApplication : public QApplication {
  Q_OBJECT
 public:
  QorExtApplication(int& argc, char** argv);
  void SetFrame(framework::TFBaseForm4* frame) { frame_ = frame; }
  // The program's language and looks: Qt's own dialogs and buttons (Yes/No,
  // the folder dialog) in Chinese through Qt's catalogue from Debian's
  // qt6-translations-l10n (Traditional, or Simplified under code page 936),
  // the program's caption on dialogs without a title of their own, and its
  // icon on every window. False when the catalogue is missing.
  bool UseProgramLooks(bool simplified);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QPointer<framework::TFBaseForm4> frame_;
  wdg::ErrorRouter errors_;
};

}  // namespace office
