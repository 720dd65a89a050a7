/*
 * Lets the clerk choose a ritual from the caller's own table and turns ritual codes into names.
 * The search before the dialog sets its starting row, and a cancel does not move the table back.
 */
#include "forms/RitualPicker.h"

#include "forms/FieldTexts.h"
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
  return CodeName(sesMast, QStringLiteral("SES_NO"), QStringLiteral("SES_NA"), code);
}

}  // namespace forms
