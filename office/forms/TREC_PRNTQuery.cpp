// The receipt window's pickers, query and preview.
#include <QApplication>

#include "dataset/ScopeExit.h"
#include "forms/RitualPicker.h"
#include "forms/TREC_PRNT.h"
#include "framework/ResultRows.h"
#include "framework/TWINLIST.h"

namespace forms {

namespace {

QString text(const ds::DataSet& dataSet, const char* name) {
  return dataSet.FieldByName(QString::fromLatin1(name)).AsString();
}

}  // namespace

// The picker browses cb4REG_MAST itself, so the accepted row is the table's current record and its
// number is read from there. The number typed in the edit decides where the list opens. A
// cancelled picker changes no condition.
void TREC_PRNT::pickRegistration(wdg::DBEdit* edit, const char* fieldName) {
  framework::TWINLIST picker(this);
  cb4REG_MAST.FindNearest({edit->text()});
  picker.DataSource1.SetDataSet(&cb4REG_MAST);
  picker.AddColumn(QStringLiteral("REG_NO"), QStringLiteral("報名單號"), 100);
  picker.AddColumn(QStringLiteral("REG_DAY"), QStringLiteral("報名日期"), 72);
  picker.AddColumn(QStringLiteral("FLO_NO"), QStringLiteral("戶籍編號"), 90);
  if (picker.exec() != QDialog::Accepted) return;
  // Only a browsing record needs Edit; one still being inserted by proposeRange takes the value as
  // it is.
  if (cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  cdsTerm.FieldByName(QString::fromLatin1(fieldName)).SetAsString(text(cb4REG_MAST, "REG_NO"));
}

void TREC_PRNT::Button1Click() {
  pickRegistration(DBEdit2, "REG_NO2");
}

void TREC_PRNT::Button2Click() {
  pickRegistration(DBEdit3, "REG_NO3");
}

void TREC_PRNT::Button3Click() {
  if (!PickRitual(this, cb4SES_MAST, DBEdit4->text())) return;
  if (cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  cdsTerm.FieldByName(QStringLiteral("SES_NO")).SetAsString(text(cb4SES_MAST, "SES_NO"));
}

// Settles the conditions, then walks the registrations from REG_NO2 to REG_NO3 in number order and
// adds the matching ones to the result. REG_NO1 takes no part in the selection.
void TREC_PRNT::btnOKClick() {
  TFBaseForm5::btnOKClick();
  cdsTerm.CheckBrowseMode();
  cdsTerm.MergeChangeLog();
  const QString sesNo = text(cdsTerm, "SES_NO").trimmed();
  const QString from = text(cdsTerm, "REG_NO2");
  const QString to = text(cdsTerm, "REG_NO3");

  QApplication::setOverrideCursor(Qt::WaitCursor);
  EmptyResult();
  cdsResult.DisableControls();
  // Runs on an exception too: a range left in place would hide registrations from the pickers, and
  // the grid and cursor would stay in their busy state.
  ds::ScopeExit restore([this] {
    cb4REG_MAST.CancelRange();
    cdsResult.EnableControls();
    QApplication::restoreOverrideCursor();
  });
  cb4REG_MAST.SetIndexName(QStringLiteral("REG_MAST"));
  cb4REG_MAST.SetRange({from}, {to});
  framework::ResultFiller result(cb4REG_MAST, cdsResult);
  for (cb4REG_MAST.First(); !cb4REG_MAST.Eof(); cb4REG_MAST.Next()) {
    // A blank ritual takes all rows of the range; both codes are trimmed so that padding does not
    // make equal codes differ.
    if (!sesNo.isEmpty() && sesNo != text(cb4REG_MAST, "SES_NO").trimmed()) continue;
    result.Add();
  }
  result.Finish();
  ShowStatus(QStringLiteral("作業完成！"), wdg::kStatusNavy);
  if (cdsResult.IsEmpty()) ShowStatus(QStringLiteral("此範圍內沒有報名資料！"), wdg::kStatusNavy);
}

reports::ReceiptList TREC_PRNT::ResultList() {
  reports::ReceiptList list;
  list.organisation = options_.organisation;
  list.receipts.reserve(static_cast<std::size_t>(cdsResult.RecordCount()));
  const ds::Bookmark at = cdsResult.GetBookmark();
  cdsResult.DisableControls();
  // The walk below moves the result's cursor and narrows cb4RE1_MAST, so both are put back even if
  // loading throws.
  ds::ScopeExit restore([&] {
    cb4RE1_MAST.CancelRange();
    if (!at.empty() && cdsResult.BookmarkValid(at)) cdsResult.GotoBookmark(at);
    cdsResult.EnableControls();
  });
  reports::RegistrationLookups lookups;
  for (cdsResult.First(); !cdsResult.Eof(); cdsResult.Next()) {
    const QString regNo = text(cdsResult, "REG_NO");
    // Equal limits leave just this registration's persons visible to LoadRegistration; each pass
    // replaces the range of the one before.
    cb4RE1_MAST.SetRange({regNo}, {regNo});
    // A number no household has prints no name, never another household's.
    list.receipts.push_back(reports::LoadRegistration(cdsResult, cb4RE1_MAST, lookups));
  }
  return list;
}

void TREC_PRNT::A_PREVIEWExecute() {
  ds::ScopeExit backToEdit([this] {
    if (cdsTerm.Active() && cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  });
  cdsTerm.CheckBrowseMode();
  cdsResult.CheckBrowseMode();
  if (cdsResult.IsEmpty()) throw std::runtime_error("此範圍內沒有報名資料！");
  std::unique_ptr<reports::ReceiptReport> layout;
  {
    // The inner block ends the wait cursor before the preview opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ds::ScopeExit normal([] { QApplication::restoreOverrideCursor(); });
    layout = reports::MakeReceiptReport(RadioGroup1->ItemIndex(), ResultList(), Today());
  }
  // A false return leaves the marker alone, so the next opening continues from the same number as
  // before.
  if (!Printer().Preview(layout->QuickRep1, this)) return;
  // Printed: the next opening continues after the highest number printed.
  QString highest;
  // Takes the numbers from the report's own list and keeps the greatest as text, so the order of
  // the slips does not matter: 102, 104, 103 marks 104.
  for (const reports::RegistrationSlip& r : layout->List().receipts)
    if (highest < r.REG_NO) highest = r.REG_NO;
  marker_->Printed(highest);
}

}  // namespace forms
