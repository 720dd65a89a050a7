#include "app/QorExtApplication.h"

#include <exception>

#include "widgets/KeyDispatcher.h"

namespace office {

QorExtApplication::QorExtApplication(int& argc, char** argv) : QApplication(argc, argv) {
  errors_.fallback = [this](const QString& text) {
    if (!frame_) return false;
    frame_->ShowError(text);
    return true;
  };
  wdg::KeyDispatcher::Install(this);
}

bool QorExtApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    errors_.Route(e);
  }
  return false;
}

}  // namespace office
