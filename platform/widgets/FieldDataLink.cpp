#include "widgets/FieldDataLink.h"

#include "dataset/DataSet.h"
#include "dataset/Field.h"
#include "dataset/ScopeExit.h"

namespace wdg {

void FieldDataLink::SetFieldName(const QString& name) {
  fieldName_ = name;
  dataChanged();
}

ds::Field* FieldDataLink::Field() const {
  ds::DataSet* d = DataSetOf();
  if (d == nullptr || !d->Active() || fieldName_.isEmpty()) return nullptr;
  // The field found last time while the dataset still holds it at its place
  // under this name; otherwise the search by name again.
  if (foundAt_ >= 0 && foundAt_ < d->FieldCount() && &d->Fields(foundAt_) == found_ &&
      found_->FieldName().compare(fieldName_, Qt::CaseInsensitive) == 0)
    return found_;
  found_ = d->FindField(fieldName_);
  foundAt_ = -1;
  for (int i = 0; found_ && i < d->FieldCount(); ++i)
    if (&d->Fields(i) == found_) foundAt_ = i;
  return found_;
}

bool FieldDataLink::Edit() {
  ds::Field* f = Field();
  if (f == nullptr || f->ReadOnly || ReadOnly) return false;
  if (!Editing()) {
    // The control already shows what the user typed: the row it started
    // editing is not shown again over it.
    entering_ = true;
    ds::ScopeExit entered([this] { entering_ = false; });
    DataSetOf()->Edit();
  }
  return Editing();
}

void FieldDataLink::ActiveChanged() {
  dataChanged();
}

void FieldDataLink::EditingChanged() {
  // A field with texts of its own shows another text while it is edited.
  const ds::Field* f = Field();
  if (f && f->OnGetText) dataChanged();
}

void FieldDataLink::RecordChanged(ds::Field* field) {
  if (field == nullptr || field == Field()) dataChanged();
}

void FieldDataLink::UpdateData() {
  if (OnUpdateData) OnUpdateData();
}

void FieldDataLink::dataChanged() {
  if (OnDataChange && !entering_) OnDataChange();
}

}  // namespace wdg
