#pragma once
// A data control bound to one field of its data source: the link, the data
// source and the field, and the two moments the control acts on — the
// field's value changed (load it) and the row is about to be stored (store
// what the user typed).
#include <QString>

#include "widgets/DataControl.h"
#include "widgets/FieldDataLink.h"

namespace wdg {

class FieldControl : public DataControl {
 public:
  FieldControl();

  void SetDataSource(ds::DataSource* source);
  void SetDataField(const QString& fieldName);
  FieldDataLink& Link() { return link_; }

  ds::DataSource* DataSource() const override { return link_.Source(); }
  ds::Field* DataField() const override { return link_.Field(); }

 protected:
  // Shows the field's value in the control.
  virtual void LoadField() = 0;
  // Writes the user's changes into the field (nothing by default: a
  // control that changes the field at once has nothing left to write).
  virtual void StoreField() {}
  // Writes what the user typed into the field, once: nothing when nothing
  // was typed since the field was shown or the dataset is not editing. An
  // empty text clears the field unless keepEmpty.
  void StoreTyped(const QString& text, bool keepEmpty = false);

  FieldDataLink link_;
  bool typed_ = false;  // the user changed the control since LoadField
};

}  // namespace wdg
