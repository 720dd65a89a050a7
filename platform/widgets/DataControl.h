#pragma once
// What a record window needs of a control bound to data: its kind, its data
// source and field, and the read-only state, colour and tag that the window
// classifies, locks and colours it by. Every data-bound control (edits,
// memos, check and combo boxes, grids) implements it beside its QWidget.
#include <QColor>

namespace ds {
class DataSource;
class Field;
}  // namespace ds

namespace wdg {

enum class DataControlKind { Edit, Memo, CheckBox, ComboBox, LookupComboBox, Grid, DateTime };

class DataControl {
 public:
  virtual ~DataControl();

  virtual DataControlKind ControlKind() const = 0;
  virtual ds::DataSource* DataSource() const = 0;
  // The bound field (nullptr for a grid or while the dataset is closed).
  virtual ds::Field* DataField() const = 0;

  virtual bool ReadOnly() const = 0;
  virtual void SetReadOnly(bool value) = 0;
  virtual QColor Color() const = 0;
  virtual void SetColor(const QColor& value) = 0;

  // A free number the form gives the control (1 marks a lookup edit).
  int Tag = 0;
};

}  // namespace wdg
