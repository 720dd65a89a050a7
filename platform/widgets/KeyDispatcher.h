#pragma once
// One key dispatcher for the program: an application event filter that
// gives the window owning the focused control the first refusal of every
// key, before the control's own keys (Ctrl+A, Ctrl+C in an edit) and
// before Qt's shortcuts (Ctrl+W closes an MDI child). That is the order the
// record windows were written for.
#include <QObject>

class QCoreApplication;
class QKeyEvent;

namespace wdg {

class KeyHandler {
 public:
  virtual ~KeyHandler();
  // True when the window takes the key. With execute false it only
  // answers whether it would, and changes nothing.
  virtual bool HandleKey(const QKeyEvent& key, bool execute) = 0;
};

class KeyDispatcher : public QObject {
  Q_OBJECT
 public:
  // Installs the application's dispatcher once; later calls do nothing.
  static void Install(QCoreApplication* app);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace wdg
