#include "widgets/KeyDispatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace wdg {

KeyHandler::~KeyHandler() = default;

namespace {

KeyHandler* handlerOf(QWidget* w) {
  for (; w != nullptr; w = w->parentWidget())
    if (auto* h = dynamic_cast<KeyHandler*>(w)) return h;
  return nullptr;
}

}  // namespace

void KeyDispatcher::Install(QCoreApplication* app) {
  if (app == nullptr || app->findChild<KeyDispatcher*>(QString(), Qt::FindDirectChildrenOnly))
    return;
  app->installEventFilter(new KeyDispatcher(app));
}

bool KeyDispatcher::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // A key the focused control passes up reaches its parents too: the window
  // is asked once, for the control the key was meant for.
  QWidget* focus = QApplication::focusWidget();
  if (widget == nullptr || (focus != nullptr && widget != focus)) return false;
  KeyHandler* handler = handlerOf(widget);
  if (handler == nullptr) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!handler->HandleKey(*key, type == QEvent::KeyPress)) return false;
  event->accept();
  return true;
}

}  // namespace wdg
