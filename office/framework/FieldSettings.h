#pragma once
// Display labels, required flags and handlers declared for a client
// dataset's fields, given again to the fields each time it opens: it makes
// its fields anew.
#include <QMap>
#include <QString>

#include "dataset/Field.h"

namespace ds {
class DataSet;
}

namespace framework {

class FieldSettings {
 public:
  struct Setting {
    QString displayLabel;
    bool required = false;
    decltype(ds::Field::OnChange) OnChange;
    decltype(ds::Field::OnValidate) OnValidate;
    decltype(ds::Field::OnGetText) OnGetText;
    decltype(ds::Field::OnSetText) OnSetText;
  };

  void Declare(const QString& name, const QString& displayLabel, bool required);
  // The setting of a field by name in any case; a new, empty one when none.
  Setting& operator[](const QString& name) { return settings_[name.toUpper()]; }
  void ApplyTo(ds::DataSet& dataSet) const;

 private:
  QMap<QString, Setting> settings_;
};

}  // namespace framework
