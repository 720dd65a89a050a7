#pragma once
// The lock wait of qor_ext: while a lock is retried the window keeps
// painting, its status line says so, input is held back, and Esc gives the
// wait up.
#include <QObject>

#include "data/TDMAIN.h"

namespace office {

class EscapeLockWait : public QObject {
  Q_OBJECT
 public:
  // Sets the data module's lock wait: `seconds` at most, tried every 100 ms.
  EscapeLockWait(data::LockWait& wait, int seconds, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pause(int ms);
  bool waiting_ = false;
  bool escaped_ = false;
};

}  // namespace office
