/*
 * Catches standard exceptions in notify, through which Qt delivers events, and hands them to the
 * error router; the router's fallback is the main window.
 */
#include "app/QorExtApplication.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <exception>

#include "app/ProgramIcon.h"
#include "framework/TFMAIN.h"
#include "widgets/KeyDispatcher.h"

namespace office {

QorExtApplication::QorExtApplication(int& argc, char** argv) : QApplication(argc, argv) {
  errors_.fallback = [this](const QString& text) {
    // Null before SetFrame and again once the frame is destroyed, as QPointer clears itself.
    if (!frame_) return false;
    frame_->ShowError(text);
    return true;
  };
  wdg::KeyDispatcher::Install(this);
}

bool QorExtApplication::UseProgramLooks(bool simplified) {
  setApplicationDisplayName(framework::TFMAIN::Caption());
  setWindowIcon(ProgramIcon());
  auto* catalogue = new QTranslator(this);
  if (!catalogue->load(simplified ? QStringLiteral("qt_zh_CN") : QStringLiteral("qt_zh_TW"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Otherwise the unused translator would live on as a child of the application.
    delete catalogue;
    return false;
  }
  installTranslator(catalogue);
  return true;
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
