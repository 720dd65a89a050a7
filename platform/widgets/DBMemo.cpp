/*
 * Loads a field's text into the memo and marks user edits in typed_, so that leaving an untouched
 * memo writes nothing back.
 */
#include "widgets/DBMemo.h"

#include "dataset/Field.h"
#include "widgets/ControlColor.h"

namespace wdg {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
  connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::edited);
}

QColor DBMemo::Color() const {
  return ColorOf(*viewport(), QPalette::Base);
}

void DBMemo::SetColor(const QColor& value) {
  SetColorOf(*this, QPalette::Base, value);
  // The text area is painted by the viewport, a widget with its own palette, and Color() reads
  // that one.
  SetColorOf(*viewport(), QPalette::Base, value);
}

void DBMemo::LoadField() {
  const ds::Field* f = link_.Field();
  // setPlainText emits textChanged; the flag keeps edited() from starting an edit of the record.
  loading_ = true;
  setPlainText(f ? f->AsString() : QString());
  loading_ = false;
  typed_ = false;
}

void DBMemo::edited() {
  if (loading_) return;
  if (!link_.Edit()) {
    LoadField();
    return;
  }
  typed_ = true;
}

void DBMemo::StoreText() {
  // An emptied memo keeps an empty text rather than no value.
  StoreTyped(toPlainText(), true);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  StoreText();
}

}  // namespace wdg
