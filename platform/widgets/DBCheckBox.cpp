/*
 * Shows a field as a tick and writes a click straight into the field, so nothing waits to be
 * stored later.
 */
#include "widgets/DBCheckBox.h"

#include "dataset/Field.h"
#include "widgets/ControlColor.h"

namespace wdg {

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent) {}

QColor DBCheckBox::Color() const {
  return ColorOf(*this, QPalette::Button);
}

void DBCheckBox::SetColor(const QColor& value) {
  SetColorOf(*this, QPalette::Button, value);
}

void DBCheckBox::LoadField() {
  const ds::Field* f = link_.Field();
  // Without a field the box is cleared; for text, " y " ticks it when ValueChecked is "Y", and
  // other texts clear it.
  bool on = false;
  if (f && f->DataType() == ds::FieldType::Boolean)
    on = f->AsBoolean();
  else if (f)
    on = f->AsString().trimmed().compare(ValueChecked, Qt::CaseInsensitive) == 0;
  setChecked(on);
}

void DBCheckBox::nextCheckState() {
  // The click changes the field; the box follows the field.
  if (readOnly_ || !link_.Edit()) return;
  // Edit() succeeds only with a field, so f is not null here.
  ds::Field* f = link_.Field();
  const bool on = !isChecked();
  if (f->DataType() == ds::FieldType::Boolean)
    f->SetAsBoolean(on);
  else
    f->SetAsString(on ? ValueChecked : ValueUnchecked);
}

}  // namespace wdg
