/*
 * Moves a field's text into the combo box and the user's choice back. A list-only box stores at
 * once, an editable one when it loses focus or the link asks for the data; typed_ marks a change
 * still to be written.
 */
#include "widgets/DBComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "dataset/Field.h"
#include "widgets/ControlColor.h"

namespace wdg {

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentTextChanged, this, &DBComboBox::chosen);
}

void DBComboBox::SetReadOnly(bool value) {
  readOnly_ = value;
  // A list-only box has no line edit; the key, mouse and wheel handlers below lock it instead.
  if (lineEdit()) lineEdit()->setReadOnly(value);
}

QColor DBComboBox::Color() const {
  return ColorOf(*this, QPalette::Base);
}

void DBComboBox::SetColor(const QColor& value) {
  SetColorOf(*this, QPalette::Base, value);
}

void DBComboBox::LoadField() {
  const ds::Field* f = link_.Field();
  const QString text = f ? f->AsString() : QString();
  // Setting the text or index emits currentTextChanged, which chosen() would otherwise take for a
  // user's change.
  loading_ = true;
  if (isEditable())
    setEditText(text);
  else
    setCurrentIndex(findText(text));  // -1 (no choice) for a value outside the list
  loading_ = false;
  typed_ = false;
}

void DBComboBox::chosen() {
  if (loading_) return;
  if (readOnly_ || !link_.Edit()) {
    // The box already shows the refused choice, so the field's value is put back.
    LoadField();
    return;
  }
  typed_ = true;
  if (!isEditable()) StoreText();  // a choice from the list is final
}

void DBComboBox::StoreText() {
  StoreTyped(currentText());
}

void DBComboBox::keyPressEvent(QKeyEvent* event) {
  // Letters count too, because typing in a list-only box jumps to a matching entry; F-keys carry
  // no text and pass.
  const bool moves = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                     event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ||
                     event->key() == Qt::Key_Home || event->key() == Qt::Key_End ||
                     !event->text().isEmpty();
  if (readOnly_ && moves) return;
  QComboBox::keyPressEvent(event);
}

void DBComboBox::mousePressEvent(QMouseEvent* event) {
  if (!readOnly_) QComboBox::mousePressEvent(event);
}

void DBComboBox::wheelEvent(QWheelEvent* event) {
  if (!readOnly_) QComboBox::wheelEvent(event);
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  StoreText();
}

}  // namespace wdg
