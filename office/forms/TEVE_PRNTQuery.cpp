// The envelope window's pickers, query and preview.
#include <QApplication>

#include "dataset/ScopeExit.h"
#include "forms/TEVE_PRNT.h"
#include "framework/ResultRows.h"
#include "framework/RowCopier.h"
#include "grid/DataGrid.h"

namespace forms {

namespace {

QString text(const ds::DataSet& dataSet, const char* name) {
  return dataSet.FieldByName(QString::fromLatin1(name)).AsString();
}

// Trimmed, so that a number of blanks counts as empty and btnOKClick takes it as "all households".
QString code(const ds::DataSet& dataSet, const char* name) {
  return text(dataSet, name).trimmed();
}

}  // namespace

// The picker leaves cb4FLO_MAST on the chosen household, and its number is read from there. A
// cancelled pick changes nothing.
void TEVE_PRNT::Button3Click() {
  if (!PickHousehold(this, cb4FLO_MAST, DBEdit1->text(), ShowModal)) return;
  // After a query the term row is posted and must be reopened before it can be set. A row still
  // being inserted or edited is used as it is.
  if (cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  cdsTerm.FieldByName(QStringLiteral("FLO_NO")).SetAsString(code(cb4FLO_MAST, "FLO_NO"));
}

void TEVE_PRNT::btnOKClick() {
  TFBaseForm5::btnOKClick();
  // Posts what the clerk has typed, so that the number read below is the one on the screen.
  // Merging the log keeps repeated queries from piling up changes.
  cdsTerm.CheckBrowseMode();
  cdsTerm.MergeChangeLog();
  const QString floNo = code(cdsTerm, "FLO_NO");

  QApplication::setOverrideCursor(Qt::WaitCursor);
  EmptyResult();
  cdsResult.DisableControls();
  cdsANI.DisableControls();
  cdsSES.DisableControls();
  // Runs on leaving, by an exception too; otherwise a failed query would leave the grids frozen
  // and the wait cursor showing.
  ds::ScopeExit restore([this] {
    cdsSES.EnableControls();
    cdsANI.EnableControls();
    cdsResult.EnableControls();
    QApplication::restoreOverrideCursor();
  });
  cb4FLO_MAST.SetIndexName(QStringLiteral("FLO_MAST"));
  // A number that is not on file leaves the result empty.
  if (!floNo.isEmpty()) {
    // One household by number: the filters do not apply.
    if (cb4FLO_MAST.Locate(QStringLiteral("FLO_NO"), floNo, {}))
      framework::RowCopier(cb4FLO_MAST, cdsResult).AppendRow();
  } else {
    AppendPassingHouseholds();
  }
  ShowStatus(QStringLiteral("作業完成！"), wdg::kStatusNavy);
}

std::vector<reports::EnvelopeRow> TEVE_PRNT::ResultRows() {
  std::vector<reports::EnvelopeRow> rows;
  rows.reserve(static_cast<std::size_t>(cdsResult.RecordCount()));
  // Found once, not by name on every row.
  const std::vector<ds::Field*> f = cdsResult.GetFieldList(
      QStringLiteral("FLO_NO;FLO_NA;SEC_NO;ROAD;LANE;ALLEY;NO_BGN;NO_BGN1;FL_ROOM;E_ADDR;ADDR_C"));
  framework::ForEachResultRow(cdsResult, [&] {
    reports::EnvelopeRow row;
    row.FLO_NO = f[0]->AsString().trimmed();
    row.FLO_NA = f[1]->AsString().trimmed();
    // Indexes 2 to 10 are SEC_NO to ADDR_C in the order of the list above. A name put into the
    // middle of that list shifts every index after it.
    row.address = {f[2]->AsString(), f[3]->AsString(), f[4]->AsString(),
                   f[5]->AsString(), f[6]->AsString(), f[7]->AsString(),
                   f[8]->AsString(), f[9]->AsString(), f[10]->AsString()};
    rows.push_back(std::move(row));
  });
  return rows;
}

void TEVE_PRNT::A_PREVIEWExecute() {
  PreviewLayout([this] {
    std::shared_ptr<reports::EnvelopeReport> layout = reports::MakeEnvelopeReport(
        RadioGroup1->ItemIndex(), ResultRows(), {reports::SenderAddress(), organisation_});
    // The returned pointer shows QuickRep1 but shares ownership of the whole layout, so the layout
    // lives as long as the preview holds its report.
    return std::shared_ptr<rpt::Report>(layout, &layout->QuickRep1);
  });
}

}  // namespace forms
