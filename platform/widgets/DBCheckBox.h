#pragma once
// A data check box over a logical field, or over a text field holding
// ValueChecked / ValueUnchecked.
#include <QCheckBox>

#include "widgets/FieldControl.h"

namespace wdg {

class DBCheckBox : public QCheckBox, public FieldControl {
  Q_OBJECT
 public:
  explicit DBCheckBox(QWidget* parent = nullptr);

  QString ValueChecked = QStringLiteral("Y");
  QString ValueUnchecked = QStringLiteral("N");

  DataControlKind ControlKind() const override { return DataControlKind::CheckBox; }
  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool value) override { readOnly_ = value; }
  QColor Color() const override;
  void SetColor(const QColor& value) override;

 protected:
  void nextCheckState() override;

 private:
  void LoadField() override;

  bool readOnly_ = false;
};

}  // namespace wdg
