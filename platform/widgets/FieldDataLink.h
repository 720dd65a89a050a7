#pragma once
// The link of a data-bound control to one field of its data source. The
// field is found by name again whenever the dataset no longer holds the one
// found last: a client dataset makes its fields anew each time it opens.
#include <QString>
#include <functional>

#include "dataset/DataLink.h"

namespace ds {
class Field;
}

namespace wdg {

class FieldDataLink : public ds::DataLink {
 public:
  const QString& FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  // The bound field of the open dataset (nullptr when none).
  ds::Field* Field() const;
  // Puts the dataset into edit state for a change the user starts; false
  // when the field cannot be changed now.
  bool Edit();

  std::function<void()> OnDataChange;  // the field's value or the row changed
  std::function<void()> OnUpdateData;  // store the control's value now

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void RecordChanged(ds::Field* field) override;
  void UpdateData() override;

 private:
  void dataChanged();
  QString fieldName_;
  bool entering_ = false;
  // The last field found and its place: a search by name costs every
  // reload of the control. Only compared, never followed, until checked.
  mutable ds::Field* found_ = nullptr;
  mutable int foundAt_ = -1;
};

}  // namespace wdg
