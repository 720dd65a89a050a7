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
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QPointer<framework::TFBaseForm4> frame_;
  wdg::ErrorRouter errors_;
};

}  // namespace office
