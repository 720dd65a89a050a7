/*
 * Connects the link's two callbacks to the virtual load and store methods, which run only when the
 * link calls, after construction.
 */
#include "widgets/FieldControl.h"

#include "dataset/Field.h"

namespace wdg {

FieldControl::FieldControl() {
  link_.OnDataChange = [this] { LoadField(); };
  link_.OnUpdateData = [this] { StoreField(); };
}

void FieldControl::SetDataSource(ds::DataSource* source) {
  link_.SetDataSource(source);
  LoadField();
}

void FieldControl::SetDataField(const QString& fieldName) {
  link_.SetFieldName(fieldName);
}

void FieldControl::StoreTyped(const QString& text, bool keepEmpty) {
  ds::Field* f = link_.Field();
  if (!typed_ || f == nullptr || !link_.Editing()) return;
  if (text.isEmpty() && !keepEmpty && !f->OnSetText)
    f->Clear();
  else
    f->SetText(text);
  // An exception from SetText skips this line, so a refused text is not marked as stored.
  typed_ = false;
}

}  // namespace wdg
