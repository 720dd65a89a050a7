/*
 * Stores settings by field name and writes them onto the fields a dataset has at the time of
 * ApplyTo().
 */
#include "framework/FieldSettings.h"

#include "dataset/DataSet.h"
#include "dataset/Field.h"

namespace framework {

void FieldSettings::Declare(const QString& name, const QString& displayLabel, bool required) {
  Setting& s = (*this)[name];
  s.displayLabel = displayLabel;
  s.required = required;
}

void FieldSettings::ApplyTo(ds::DataSet& dataSet) const {
  for (auto it = settings_.cbegin(); it != settings_.cend(); ++it) {
    ds::Field* f = dataSet.FindField(it.key());
    // A setting without a matching field is passed over.
    if (f == nullptr) continue;
    if (!it->displayLabel.isEmpty()) f->SetDisplayLabel(it->displayLabel);
    f->Required = it->required;
    // Handlers are copied even when empty, replacing one set directly on the field.
    f->OnChange = it->OnChange;
    f->OnValidate = it->OnValidate;
    f->OnGetText = it->OnGetText;
    f->OnSetText = it->OnSetText;
  }
}

}  // namespace framework
