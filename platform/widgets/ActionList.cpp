/*
 * Keeps actions that the list owns as their QObject parent and finds them by name or pressed key,
 * where the first match in order of adding wins. Update requests, focus changes included, restart
 * one zero-length timer, so a burst of them ends in a single OnUpdate call.
 */
#include "widgets/ActionList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace wdg {

Action::Action(const QString& name, const QString& hint, int tag, const QKeySequence& shortcut,
               QObject* parent)
    : QAction(hint, parent), Tag(tag) {
  setObjectName(name);
  setToolTip(hint);
  setShortcut(shortcut);
  // Qt matches this context only for a focused widget that holds the action, and the list adds its
  // actions to none.
  setShortcutContext(Qt::WidgetShortcut);
}

void Action::SetShown(bool value) {
  setVisible(value);
  setEnabled(value);
}

ActionList::ActionList(QObject* parent) : QObject(parent) {
  idle_.setSingleShot(true);
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, [this] {
    if (OnUpdate) OnUpdate();
  });
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    connect(app, &QApplication::focusChanged, this, &ActionList::RequestUpdate);
}

Action* ActionList::Add(const QString& name, const QString& hint, int tag,
                        const QKeySequence& shortcut) {
  actions_.push_back(new Action(name, hint, tag, shortcut, this));
  return actions_.back();
}

Action* ActionList::Find(const QString& name) const {
  for (Action* a : actions_)
    if (a->objectName() == name) return a;
  return nullptr;
}

Action* ActionList::ForKey(const QKeyEvent& key) const {
  // The keypad flag is masked off, so Ctrl with keypad 5 matches a shortcut of Ctrl+5.
  const QKeySequence pressed(
      QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
  for (Action* a : actions_)
    if (a->Shown() && !a->shortcut().isEmpty() && a->shortcut() == pressed) return a;
  return nullptr;
}

void ActionList::RequestUpdate() {
  idle_.start();
}

}  // namespace wdg
