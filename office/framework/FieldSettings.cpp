#include "framework/FieldSettings.h"

#include "dataset/DataSet.h"
#include "dataset/Field.h"

namespace framework {

void FieldSettings::Declare(const QString& name, const QString& displayLabel, bool required) {
  (*this)[name] = {displayLabel, required};
}

void FieldSettings::ApplyTo(ds::DataSet& dataSet) const {
  for (auto it = settings_.cbegin(); it != settings_.cend(); ++it) {
    ds::Field* f = dataSet.FindField(it.key());
    if (f == nullptr) continue;
    if (!it->displayLabel.isEmpty()) f->SetDisplayLabel(it->displayLabel);
    f->Required = it->required;
  }
}

}  // namespace framework
