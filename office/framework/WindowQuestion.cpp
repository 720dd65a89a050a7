/*
 * Puts a Yes/No question on screen, titled with the program's caption or the parent's window
 * title.
 */
#include "framework/WindowQuestion.h"

#include <QApplication>
#include <QMessageBox>

namespace framework {

QString QuestionTitle(QWidget* parent) {
  // The program's caption, never the program file's name.
  const QString caption = QApplication::applicationDisplayName();
  // Qt hands back the application name when no display name was set, so equality means there is no
  // caption.
  if (caption != QApplication::applicationName() || parent == nullptr) return caption;
  return parent->window()->windowTitle();
}

bool askYesNo(QWidget* parent, const QString& text) {
  return QMessageBox::question(parent, QuestionTitle(parent), text,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace framework
