#include "framework/WindowQuestion.h"

#include <QMessageBox>

namespace framework {

bool askYesNo(QWidget* parent, const QString& text) {
  return QMessageBox::question(parent, QString(), text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace framework
