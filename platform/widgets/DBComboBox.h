#pragma once
// A data combo box: a field's text chosen from a list (or typed, when the
// box is editable). A list-only box shows no choice for a value outside its
// list and never writes one.
#include <QComboBox>

#include "widgets/DataControl.h"
#include "widgets/FieldDataLink.h"

namespace wdg {

class DBComboBox : public QComboBox, public DataControl {
  Q_OBJECT
 public:
  explicit DBComboBox(QWidget* parent = nullptr);

  void SetDataSource(ds::DataSource* source);
  void SetDataField(const QString& fieldName);

  DataControlKind ControlKind() const override { return DataControlKind::ComboBox; }
  ds::DataSource* DataSource() const override { return link_.Source(); }
  ds::Field* DataField() const override { return link_.Field(); }
  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool value) override;
  QColor Color() const override;
  void SetColor(const QColor& value) override;

  void StoreText();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void load();
  void chosen();

  FieldDataLink link_;
  bool readOnly_ = false;
  bool loading_ = false;
  bool modified_ = false;
};

}  // namespace wdg
