// The registration-form window's pickers, query and preview.
#include <QApplication>

#include "dataset/ScopeExit.h"
#include "forms/TMEB_PRNT.h"
#include "framework/ResultRows.h"

namespace forms {

namespace {

// Trimmed because the values serve as range keys and printed text, where padding would get in the
// way.
QString text(const ds::DataSet& dataSet, const char* name) {
  return dataSet.FieldByName(QString::fromLatin1(name)).AsString().trimmed();
}

}  // namespace

// A cancelled pick leaves the condition as it was. On success the picker has left cb4FLO_MAST on
// the chosen household, whose number is read from there.
void TMEB_PRNT::pickHousehold(wdg::DBEdit* edit, const char* field) {
  if (!PickHousehold(this, cb4FLO_MAST, edit->text(), ShowModal)) return;
  // Edit is needed only after a query has posted the row; before the first one it is still being
  // inserted.
  if (cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  cdsTerm.FieldByName(QString::fromLatin1(field)).SetAsString(text(cb4FLO_MAST, "FLO_NO"));
}

void TMEB_PRNT::Button3Click() {
  pickHousehold(DBEdit1, "FLO_NO1");
}

void TMEB_PRNT::Button1Click() {
  pickHousehold(DBEdit6, "FLO_NO2");
}

void TMEB_PRNT::btnOKClick() {
  TFBaseForm5::btnOKClick();
  if (cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  cdsTerm.FieldByName(QStringLiteral("ITEM_N")).SetAsInteger(RadioGroup2->ItemIndex());
  // Posts the conditions, so that the range below is read from a finished row, and then folds the
  // change into the data so that it no longer counts as pending.
  cdsTerm.CheckBrowseMode();
  cdsTerm.MergeChangeLog();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  EmptyResult();
  cdsResult.DisableControls();
  cdsANI.DisableControls();
  cdsSES.DisableControls();
  // Runs on every way out, also when the query throws. Each DisableControls and the wait cursor
  // need exactly one counterpart, and a range left on the table would hide households from the
  // pickers.
  ds::ScopeExit restore([this] {
    cb4FLO_MAST.CancelRange();
    cdsSES.EnableControls();
    cdsANI.EnableControls();
    cdsResult.EnableControls();
    QApplication::restoreOverrideCursor();
  });
  // The range applies to the current index, so the number index is selected first, whichever order
  // was in use before.
  cb4FLO_MAST.SetIndexName(QStringLiteral("FLO_MAST"));
  cb4FLO_MAST.SetRange({text(cdsTerm, "FLO_NO1")}, {text(cdsTerm, "FLO_NO2")});
  AppendPassingHouseholds();
  ShowStatus(QStringLiteral("作業完成！"), wdg::kStatusNavy);
}

// Reads the result rows rather than the range, so the forms hold the households the grid shows.
// The members are read afresh from MEB_MAST for each household.
std::vector<reports::FormHousehold> TMEB_PRNT::ResultHouseholds() {
  std::vector<reports::FormHousehold> households;
  households.reserve(static_cast<std::size_t>(cdsResult.RecordCount()));
  ds::ScopeExit cancel([this] { cb4MEB_MAST.CancelRange(); });
  reports::AddressComposer addresses;  // the town table open once for the whole range
  // Found once, not by name on every row.
  const std::vector<ds::Field*> f = cdsResult.GetFieldList(QStringLiteral(
      "FLO_NO;FLO_NA;TEL_NO1;SEC_NO;ROAD;LANE;ALLEY;NO_BGN;NO_BGN1;FL_ROOM;E_ADDR;ADDR_C"));
  // The position follows the field list above: 0 is FLO_NO, 3 is SEC_NO, 11 is ADDR_C.
  // AddressParts takes 3 to 11 in that order, so a field inserted in the list shifts every number
  // after it.
  auto shown = [&](std::size_t i) { return f[i]->AsString().trimmed(); };
  framework::ForEachResultRow(cdsResult, [&] {
    reports::FormHousehold& h = households.emplace_back();
    h.FLO_NO = shown(0);
    h.FLO_NA = shown(1);
    h.TEL_NO1 = shown(2);
    const reports::AddressParts parts{shown(3), shown(4), shown(5),  shown(6), shown(7),
                                      shown(8), shown(9), shown(10), shown(11)};
    h.composedAddress = addresses.Section(parts);
    // Builds on the composed address, so Section has to come first.
    h.mailingAddress = reports::PrintedAddress(parts, h.composedAddress);
    cb4MEB_MAST.SetIndexName(QStringLiteral("MEB_MAST"));
    // The same number at both ends leaves just this household's members; one without members gets
    // an empty list.
    cb4MEB_MAST.SetRange({h.FLO_NO}, {h.FLO_NO});
    for (cb4MEB_MAST.First(); !cb4MEB_MAST.Eof(); cb4MEB_MAST.Next())
      h.members.push_back({text(cb4MEB_MAST, "SEQ_NO"), text(cb4MEB_MAST, "MEB_NA"),
                           text(cb4MEB_MAST, "BIR_DAY"), text(cb4MEB_MAST, "LUN_YEAR"),
                           text(cb4MEB_MAST, "LUN_MON"), text(cb4MEB_MAST, "LUN_DAY"),
                           text(cb4MEB_MAST, "LUN_TIM"), text(cb4MEB_MAST, "AN_C")});
  });
  return households;
}

reports::FormTexts TMEB_PRNT::Texts() {
  return {text(cdsTerm, "PAGE_HDR"),
          text(cdsTerm, "PAGE_FTR"),
          text(cdsTerm, "ITEM1"),
          text(cdsTerm, "ITEM2"),
          cdsTerm.FieldByName(QStringLiteral("ITEM_N")).AsInteger(),
          reports::SenderAddress(),
          organisation_};
}

// The form is built inside the callback from the present state of the controls, so another layout
// or the barcode takes effect without a new query.
void TMEB_PRNT::A_PREVIEWExecute() {
  PreviewLayout([this] {
    std::shared_ptr<reports::RegistrationForm> layout = reports::MakeRegistrationForm(
        RadioGroup1->ItemIndex(), ResultHouseholds(), Texts(), Today());
    layout->SetPrintBarcode(CheckBox3->isChecked());
    // The returned pointer aims at QuickRep1 but shares ownership of the whole layout. A pointer
    // to the report alone would dangle once the local layout is released.
    return std::shared_ptr<rpt::Report>(layout, &layout->QuickRep1);
  });
}

}  // namespace forms
