/*
 * Gives the data module's lock wait hooks that keep the windows alive. Between tries, pause
 * processes events with this object as filter on the whole application; the filter holds input
 * back and notes Esc, which ends the pause early and is reported through cancelled. The hooks
 * capture this, so the object must outlive their use.
 */
#include "app/EscapeLockWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QThread>

#include "framework/TFBaseForm7.h"
#include "widgets/ErrorRouter.h"

namespace office {

EscapeLockWait::EscapeLockWait(data::LockWait& wait, int seconds, QObject* parent)
    : QObject(parent) {
  wait.delayMs = 100;
  // 10 seconds at 100 ms give 100 attempts.
  wait.attempts = seconds * 1000 / wait.delayMs;
  wait.sleep = [this](int ms) { pause(ms); };
  // The counters wait inside a record window's save: the clerk sees it there.
  wait.waiting = [] {
    if (auto* w = dynamic_cast<framework::TFBaseForm7*>(wdg::ActiveErrorTarget()))
      w->ShowLockWait();
  };
  wait.cancelled = [this] {
    const bool e = escaped_;
    // Cleared once read, else the next pause would end at once.
    escaped_ = false;
    return e;
  };
}

void EscapeLockWait::pause(int ms) {
  waiting_ = true;
  QCoreApplication::instance()->installEventFilter(this);
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired() && !escaped_) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  QCoreApplication::instance()->removeEventFilter(this);
  waiting_ = false;
}

bool EscapeLockWait::eventFilter(QObject* watched, QEvent* event) {
  if (!waiting_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) escaped_ = true;
      // Every key is swallowed, Esc too, so no dialog closes on it.
      return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
      return true;  // no second action starts inside the wait
    default:
      // Painting and timers go on as usual.
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace office
