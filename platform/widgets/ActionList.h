#pragma once
// Actions with a name, a tag, a hint and a shortcut, and the list that runs
// its update hook when the program is idle. Visible and enabled go together.
// An action's shortcut never fires by itself: the key dispatcher gives it to
// the window's key handling first (see KeyDispatcher.h).
#include <QAction>
#include <QKeySequence>
#include <QTimer>
#include <functional>
#include <vector>

class QKeyEvent;

namespace wdg {

class Action : public QAction {
  Q_OBJECT
 public:
  Action(const QString& name, const QString& hint, int tag, const QKeySequence& shortcut,
         QObject* parent);

  int Tag;
  QString Hint() const { return toolTip(); }
  bool Shown() const { return isVisible() && isEnabled(); }
  void SetShown(bool value);
};

class ActionList : public QObject {
  Q_OBJECT
 public:
  explicit ActionList(QObject* parent = nullptr);

  Action* Add(const QString& name, const QString& hint, int tag, const QKeySequence& shortcut = {});
  const std::vector<Action*>& Actions() const { return actions_; }
  Action* Find(const QString& name) const;
  // The shown action whose shortcut the key is (nullptr when none).
  Action* ForKey(const QKeyEvent& key) const;

  // Runs once the event loop is idle after a request; requests coalesce.
  std::function<void()> OnUpdate;
  void RequestUpdate();

 private:
  std::vector<Action*> actions_;
  QTimer idle_;
};

}  // namespace wdg
