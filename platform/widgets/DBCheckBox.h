#pragma once
// A data check box over a logical field, or over a text field holding
// ValueChecked / ValueUnchecked.
#include <QCheckBox>

#include "widgets/DataControl.h"
#include "widgets/FieldDataLink.h"

namespace wdg {

class DBCheckBox : public QCheckBox, public DataControl {
  Q_OBJECT
 public:
  explicit DBCheckBox(QWidget* parent = nullptr);

  void SetDataSource(ds::DataSource* source);
  void SetDataField(const QString& fieldName);
  QString ValueChecked = QStringLiteral("Y");
  QString ValueUnchecked = QStringLiteral("N");

  DataControlKind ControlKind() const override { return DataControlKind::CheckBox; }
  ds::DataSource* DataSource() const override { return link_.Source(); }
  ds::Field* DataField() const override { return link_.Field(); }
  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool value) override { readOnly_ = value; }
  QColor Color() const override;
  void SetColor(const QColor& value) override;

 protected:
  void nextCheckState() override;

 private:
  void load();

  FieldDataLink link_;
  bool readOnly_ = false;
};

}  // namespace wdg
