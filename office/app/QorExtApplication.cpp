#include "app/QorExtApplication.h"

#include <exception>

namespace office {

bool QorExtApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    if (frame_) frame_->ShowError(QString::fromUtf8(e.what()));
  }
  return false;
}

}  // namespace office
