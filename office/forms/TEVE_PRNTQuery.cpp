// The envelope window's pickers, query and preview.
#include <QApplication>

#include "dataset/ScopeExit.h"
#include "forms/TEVE_PRNT.h"
#include "forms/TEVE_PRNTPickers.h"
#include "framework/ResultRows.h"
#include "framework/TWINLIST.h"
#include "grid/DataGrid.h"

namespace forms {

namespace {

QString text(const ds::DataSet& dataSet, const char* name) {
  return dataSet.FieldByName(QString::fromLatin1(name)).AsString();
}

QString code(const ds::DataSet& dataSet, const char* name) {
  return text(dataSet, name).trimmed();
}

}  // namespace

void TEVE_PRNT::Button3Click() {
  framework::TWINLIST picker(this);
  cb4FLO_MAST.FindNearest({DBEdit1->text()});
  picker.DataSource1.SetDataSet(&cb4FLO_MAST);
  picker.AddColumn(QStringLiteral("FLO_NO"), QStringLiteral("信徒編號"), 64);
  picker.AddColumn(QStringLiteral("FLO_NA"), QStringLiteral("姓名"), 110);
  if (ShowModal(picker) != QDialog::Accepted) return;
  if (cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  cdsTerm.FieldByName(QStringLiteral("FLO_NO")).SetAsString(code(cb4FLO_MAST, "FLO_NO"));
}

void TEVE_PRNT::takeChosen(const QStringList& items, cds::ClientDataSet& chosen,
                           const QString& field, grid::DataGrid* grid) {
  QStringList codes;
  for (const QString& item : items) codes << framework::TDualList::NameOf(item);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  chosen.DisableControls();
  grid->setEnabled(false);
  ds::ScopeExit restore([&] {
    grid->setEnabled(true);
    chosen.EnableControls();
    QApplication::restoreOverrideCursor();
  });
  chosen.CheckBrowseMode();
  chosen.First();
  while (!chosen.Eof()) {
    if (codes.contains(chosen.FieldByName(field).AsString().trimmed()))
      chosen.Next();
    else
      chosen.Delete();
  }
  for (const QString& c : codes) {
    if (chosen.Locate(field, c, {})) continue;
    chosen.Append();
    chosen.FieldByName(field).SetAsString(c);
    chosen.Post();
  }
}

void TEVE_PRNT::btnButton1Click() {
  TEVE_PRNTA dialog(this);
  for (cdsANI.First(); !cdsANI.Eof(); cdsANI.Next())
    dialog.DstList->addItem(cdsANI.FieldByName(QStringLiteral("AN_C")).DisplayText());
  if (ShowModal(dialog) != QDialog::Accepted) return;
  takeChosen(dialog.Chosen(), cdsANI, QStringLiteral("AN_C"), DBGrid2);
}

void TEVE_PRNT::btnButton2Click() {
  TEVE_PRNTB dialog(this);
  for (cdsSES.First(); !cdsSES.Eof(); cdsSES.Next()) {
    const ds::Field& ses = cdsSES.FieldByName(QStringLiteral("SES_NO"));
    dialog.DstList->addItem(ses.AsString().trimmed() + u'.' + ses.DisplayText());
  }
  if (ShowModal(dialog) != QDialog::Accepted) return;
  takeChosen(dialog.Chosen(), cdsSES, QStringLiteral("SES_NO"), DBGrid3);
}

// Served from MEB_ANCF (AN_C+FLO_NO): a seek per chosen zodiac.
bool TEVE_PRNT::householdHasZodiac(const QString& floNo) {
  for (cdsANI.First(); !cdsANI.Eof(); cdsANI.Next())
    if (cb4MEB_MAST.Locate(QStringLiteral("AN_C;FLO_NO"), QVariantList{code(cdsANI, "AN_C"), floNo},
                           {}))
      return true;
  return false;
}

// Served from FSS_SESN (SES_NO+FLO_NO).
bool TEVE_PRNT::householdHasRitual(const QString& floNo) {
  for (cdsSES.First(); !cdsSES.Eof(); cdsSES.Next())
    if (cb4FSS_MAST.Locate(QStringLiteral("SES_NO;FLO_NO"),
                           QVariantList{code(cdsSES, "SES_NO"), floNo}, {}))
      return true;
  return false;
}

void TEVE_PRNT::btnOKClick() {
  TFBaseForm5::btnOKClick();
  cdsTerm.CheckBrowseMode();
  cdsTerm.MergeChangeLog();
  const QString floNo = code(cdsTerm, "FLO_NO");

  QApplication::setOverrideCursor(Qt::WaitCursor);
  EmptyResult();
  cdsResult.DisableControls();
  cdsANI.DisableControls();
  cdsSES.DisableControls();
  ds::ScopeExit restore([this] {
    cdsSES.EnableControls();
    cdsANI.EnableControls();
    cdsResult.EnableControls();
    QApplication::restoreOverrideCursor();
  });
  cb4FLO_MAST.SetIndexName(QStringLiteral("FLO_MAST"));
  if (!floNo.isEmpty()) {
    // One household by number: the filters do not apply.
    if (cb4FLO_MAST.Locate(QStringLiteral("FLO_NO"), floNo, {}))
      framework::AppendMatchingRow(cb4FLO_MAST, cdsResult);
  } else {
    const bool allZodiacs = CheckBox1->isChecked();
    const bool allRituals = CheckBox2->isChecked();
    for (cb4FLO_MAST.First(); !cb4FLO_MAST.Eof(); cb4FLO_MAST.Next()) {
      const QString household = code(cb4FLO_MAST, "FLO_NO");
      if ((allZodiacs || householdHasZodiac(household)) &&
          (allRituals || householdHasRitual(household)))
        framework::AppendMatchingRow(cb4FLO_MAST, cdsResult);
    }
  }
  ShowStatus(QStringLiteral("作業完成！"), wdg::kStatusNavy);
}

std::vector<reports::EnvelopeRow> TEVE_PRNT::ResultRows() {
  std::vector<reports::EnvelopeRow> rows;
  rows.reserve(static_cast<std::size_t>(cdsResult.RecordCount()));
  framework::ForEachResultRow(cdsResult, [&] {
    reports::EnvelopeRow row;
    row.FLO_NO = code(cdsResult, "FLO_NO");
    row.FLO_NA = code(cdsResult, "FLO_NA");
    row.address = {
        text(cdsResult, "SEC_NO"),  text(cdsResult, "ROAD"),   text(cdsResult, "LANE"),
        text(cdsResult, "ALLEY"),   text(cdsResult, "NO_BGN"), text(cdsResult, "NO_BGN1"),
        text(cdsResult, "FL_ROOM"), text(cdsResult, "E_ADDR"), text(cdsResult, "ADDR_C")};
    rows.push_back(std::move(row));
  });
  return rows;
}

void TEVE_PRNT::A_PREVIEWExecute() {
  PreviewLayout([this] {
    std::shared_ptr<reports::EnvelopeReport> layout = reports::MakeEnvelopeReport(
        RadioGroup1->ItemIndex(), ResultRows(), {reports::SenderAddress(), organisation_});
    return std::shared_ptr<rpt::Report>(layout, &layout->QuickRep1);
  });
}

}  // namespace forms
