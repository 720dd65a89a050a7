// The registration window's pickers: household, ritual and staff member
// from their tables, a person's name from the household's members, and
// the member picker that chooses several persons at once.
#include <QApplication>

#include "dataset/ScopeExit.h"
#include "forms/TREG_MAST.h"
#include "forms/TREG_MASTA.h"
#include "framework/TWINLIST.h"

namespace forms {

// Runs the list dialog over a table. An empty tag leaves index, range and position as the caller
// set them. The result is true only when the dialog was accepted and the table stands on a row, so
// accepting an empty list counts as no choice.
bool TREG_MAST::pick(data::TCB4Table& table, const QString& tag, const QVariantList& nearest,
                     const std::vector<PickerColumn>& columns) {
  framework::TWINLIST picker(this);
  framework::WINLIST = &picker;
  // The global points at a local object, so it is cleared on every way out and does not outlive
  // the picker.
  ds::ScopeExit gone([] { framework::WINLIST = nullptr; });
  if (!tag.isEmpty()) {
    table.SetIndexName(tag);
    table.FindNearest(nearest);
  }
  picker.DataSource1.SetDataSet(&table);
  for (const PickerColumn& c : columns)
    picker.AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
  return ShowModal(picker) == QDialog::Accepted && !table.Eof();
}

// The code now in the master field decides where the list opens. Writing the choice fires the
// field's change handler, which is how a picked ritual or staff member is remembered for the next
// registration.
void TREG_MAST::pickInto(data::TCB4Table& table, const char* tag, const char* codeField,
                         const char* nameField, const char* codeTitle, const char* nameTitle) {
  const QString code = QString::fromLatin1(codeField);
  const QString current = cdsMaster.FieldByName(code).AsString().trimmed();
  if (!pick(table, QString::fromLatin1(tag), {current},
            {{codeField, codeTitle, 64}, {nameField, nameTitle, 110}}))
    return;
  const QString chosen = table.FieldByName(code).AsString().trimmed();
  if (!ds::isEditMode(cdsMaster.State())) cdsMaster.Edit();
  cdsMaster.FieldByName(code).SetAsString(chosen);
}

void TREG_MAST::edtButton1Click() {
  pickInto(cb4FLO_MAST, "FLO_MAST", "FLO_NO", "FLO_NA", "戶籍編號", "姓名");
}

void TREG_MAST::edtButton2Click() {
  pickInto(cb4SES_MAST, "SES_MAST", "SES_NO", "SES_NA", "法會代號", "名稱");
}

void TREG_MAST::edtButton4Click() {
  pickInto(cb4EMP_MAST, "EMP_MAST", "EMP_NO", "EMP_NA", "員工編號", "姓名");
}

void TREG_MAST::edtGRID2EditButtonClick() {
  const QModelIndex cell = edtGRID2->currentIndex();
  if (!cell.isValid() || edtGRID2->Columns()[static_cast<std::size_t>(cell.column())].FieldName !=
                             QStringLiteral("MEB_NA"))
    return;
  edtGRID2->setFocus(Qt::OtherFocusReason);
  const QString household = cdsMaster.FieldByName(QStringLiteral("FLO_NO")).AsString().trimmed();
  const QString name = cdsDetail.FieldByName(QStringLiteral("MEB_NA")).AsString().trimmed();
  // The search key of household and name and the range by household below both rely on this tag's
  // order.
  cb4MEB_MAST.SetIndexName(QStringLiteral("MEB_FMEB"));
  cb4MEB_MAST.FindNearest({household, name});
  const ds::Bookmark near = cb4MEB_MAST.Eof() ? ds::Bookmark() : cb4MEB_MAST.GetBookmark();
  // The nearest key can belong to another household, for instance when the typed name sorts after
  // the last member. That row lies outside the range set below, so the list then opens at the
  // first member.
  const bool ofHousehold =
      !near.empty() &&
      cb4MEB_MAST.FieldByName(QStringLiteral("FLO_NO")).AsString().trimmed() == household;
  // Only the household's members are offered, from the name typed on.
  cb4MEB_MAST.SetRange({household}, {household});
  ds::ScopeExit all([this] { cb4MEB_MAST.CancelRange(); });
  if (ofHousehold)
    cb4MEB_MAST.GotoBookmark(near);
  else
    cb4MEB_MAST.First();
  if (!pick(cb4MEB_MAST, QString(), {}, {{"MEB_NA", "姓名", 80}})) return;
  const QString chosen = cb4MEB_MAST.FieldByName(QStringLiteral("MEB_NA")).AsString().trimmed();
  if (!ds::isEditMode(cdsDetail.State())) cdsDetail.Edit();
  // Setting the name makes cdsDetailMEB_NAChange copy the member's birth data into the row.
  cdsDetail.FieldByName(QStringLiteral("MEB_NA")).SetAsString(detailName(chosen));
}

void TREG_MAST::edtButton3Click() {
  // The registration is posted first: it needs its household.
  cdsMaster.CheckBrowseMode();
  TREG_MASTA dialog(this);
  // A new row without a name is dropped before the pending edits are settled, so it adds no blank
  // entry to the chosen list.
  if (cdsDetail.State() == ds::DataSetState::Insert &&
      cdsDetail.FieldByName(QStringLiteral("MEB_NA")).AsString().trimmed().isEmpty())
    cdsDetail.Cancel();
  cdsDetail.CheckBrowseMode();
  for (cdsDetail.First(); !cdsDetail.Eof(); cdsDetail.Next())
    dialog.DstList->addItem(cdsDetail.FieldByName(QStringLiteral("MEB_NA")).AsString().trimmed());
  dialog.LoadHouseholdMembers(cdsMaster.FieldByName(QStringLiteral("FLO_NO")).AsString());
  if (ShowModal(dialog) != QDialog::Accepted) return;
  const QStringList chosen = dialog.Chosen();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  edtGRID2->setEnabled(false);
  ds::ScopeExit restore([this] {
    edtGRID2->setEnabled(true);
    QApplication::restoreOverrideCursor();
  });
  // Rows of persons still chosen stay untouched with their data. Delete makes the following row
  // the current one, so only a kept row needs Next: of A, B, C with B dropped, C is current after
  // the deletion and is not skipped.
  cdsDetail.First();
  while (!cdsDetail.Eof()) {
    if (chosen.contains(cdsDetail.FieldByName(QStringLiteral("MEB_NA")).AsString().trimmed()))
      cdsDetail.Next();
    else
      cdsDetail.Delete();
  }
  cdsDetail.CheckBrowseMode();
  // Names that already have a row are passed over. For the others, Append numbers the row through
  // cdsDetailAfterInsert and setting the name brings in the birth data, so the post comes last.
  for (const QString& name : chosen) {
    if (cdsDetail.Locate(QStringLiteral("MEB_NA"), name, {})) continue;
    cdsDetail.Append();
    cdsDetail.FieldByName(QStringLiteral("MEB_NA")).SetAsString(detailName(name));
    cdsDetail.Post();
  }
}

}  // namespace forms
