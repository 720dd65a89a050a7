#include "widgets/FieldControl.h"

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

}  // namespace wdg
