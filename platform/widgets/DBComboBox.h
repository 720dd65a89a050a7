#pragma once
// A data combo box: a field's text chosen from a list (or typed, when the
// box is editable). A list-only box shows no choice for a value outside its
// list and never writes one.
#include <QComboBox>

#include "widgets/FieldControl.h"

namespace wdg {

class DBComboBox : public QComboBox, public FieldControl {
  Q_OBJECT
 public:
  explicit DBComboBox(QWidget* parent = nullptr);

  DataControlKind ControlKind() const override { return DataControlKind::ComboBox; }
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
  void LoadField() override;
  void StoreField() override { StoreText(); }
  void chosen();

  bool readOnly_ = false;
  bool loading_ = false;
};

}  // namespace wdg
