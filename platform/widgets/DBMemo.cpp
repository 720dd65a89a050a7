#include "widgets/DBMemo.h"

#include "dataset/Field.h"
#include "widgets/ControlColor.h"

namespace wdg {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
  link_.OnDataChange = [this] { load(); };
  link_.OnUpdateData = [this] { StoreText(); };
  connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::edited);
}

void DBMemo::SetDataSource(ds::DataSource* source) {
  link_.SetDataSource(source);
  load();
}

void DBMemo::SetDataField(const QString& fieldName) {
  link_.SetFieldName(fieldName);
}

QColor DBMemo::Color() const {
  return ColorOf(*viewport(), QPalette::Base);
}

void DBMemo::SetColor(const QColor& value) {
  SetColorOf(*this, QPalette::Base, value);
  SetColorOf(*viewport(), QPalette::Base, value);
}

void DBMemo::load() {
  const ds::Field* f = link_.Field();
  loading_ = true;
  setPlainText(f ? f->AsString() : QString());
  loading_ = false;
  modified_ = false;
}

void DBMemo::edited() {
  if (loading_) return;
  if (!link_.Edit()) {
    load();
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
