#include "forms/RitualPicker.h"

#include "framework/TWINLIST.h"

namespace forms {

bool PickRitual(QWidget* owner, data::TCB4Table& sesMast, const QString& typed) {
  framework::TWINLIST picker(owner);
  sesMast.FindNearest({typed});
  picker.DataSource1.SetDataSet(&sesMast);
  picker.AddColumn(QStringLiteral("SES_NO"), QStringLiteral("法會代號"), 64);
  picker.AddColumn(QStringLiteral("SES_NA"), QStringLiteral("名稱"), 110);
  return picker.exec() == QDialog::Accepted;
}

QString RitualName(data::TCB4Table& sesMast, const QString& code) {
  const QString key = code.trimmed();
  if (key.isEmpty() || !sesMast.Active()) return key;
  const QString name =
      sesMast.Lookup(QStringLiteral("SES_NO"), key, QStringLiteral("SES_NA")).toString().trimmed();
  return name.isEmpty() ? key : name;
}

}  // namespace forms
