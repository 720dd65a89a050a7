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
  SetColorOf(*viewport(), QPalette::Base, value);
}

void DBMemo::LoadField() {
  const ds::Field* f = link_.Field();
  loading_ = true;
  setPlainText(f ? f->AsString() : QString());
  loading_ = false;
  modified_ = false;
}

void DBMemo::edited() {
  if (loading_) return;
  if (!link_.Edit()) {
    LoadField();
    return;
  }
  modified_ = true;
}

void DBMemo::StoreText() {
  ds::Field* f = link_.Field();
  if (!modified_ || f == nullptr || !link_.Editing()) return;
  f->SetAsString(toPlainText());
  modified_ = false;
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  StoreText();
}

}  // namespace wdg
