// The petition list window's query, picker and preview.
#include <QApplication>

#include "dataset/ScopeExit.h"
#include "forms/RitualPicker.h"
#include "forms/TREG_PRNT.h"
#include "framework/ResultRows.h"

namespace forms {

namespace {

QString text(const ds::DataSet& dataSet, const char* name) {
  return dataSet.FieldByName(QString::fromLatin1(name)).AsString();
}

}  // namespace

void TREG_PRNT::Button1Click() {
  if (!PickRitual(this, cb4SES_MAST, DBEdit3->text())) return;
  if (cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  cdsTerm.FieldByName(QStringLiteral("SES_NO")).SetAsString(text(cb4SES_MAST, "SES_NO"));
}

void TREG_PRNT::btnOKClick() {
  TFBaseForm5::btnOKClick();
  cdsTerm.CheckBrowseMode();
  cdsTerm.MergeChangeLog();
  const QString sesNo = text(cdsTerm, "SES_NO");
  const QString date1 = text(cdsTerm, "DATE1");
  const QString date2 = text(cdsTerm, "DATE2");

  QApplication::setOverrideCursor(Qt::WaitCursor);
  EmptyResult();
  cdsResult.DisableControls();
  ds::ScopeExit restore([this] {
    cdsResult.EnableControls();
    QApplication::restoreOverrideCursor();
  });
  cb4RE1_MAST.SetIndexName(QStringLiteral("RE1_MAST"));
  cb4REG_MAST.SetIndexName(QStringLiteral("REG_SESD"));
  cb4REG_MAST.SetRange({sesNo, date1}, {sesNo, date2});
  framework::ResultFiller result(cb4RE1_MAST, cdsResult);
  const ds::Field& regNoField = cb4REG_MAST.FieldByName(QStringLiteral("REG_NO"));
  for (cb4REG_MAST.First(); !cb4REG_MAST.Eof(); cb4REG_MAST.Next()) {
    // One list for both ends: the range sees them equal without comparing.
    const QVariantList regNo{regNoField.AsString()};
    cb4RE1_MAST.SetRange(regNo, regNo);
    // A new range has put the table on its first record (a second seek
    // cost a fifth of the query); the same range again has not.
    if (!cb4RE1_MAST.Bof()) cb4RE1_MAST.First();
    for (; !cb4RE1_MAST.Eof(); cb4RE1_MAST.Next()) result.Add();
  }
  result.Finish();
  ShowStatus(QStringLiteral("作業完成！"), wdg::kStatusNavy);
}

reports::PetitionList TREG_PRNT::ResultList() {
  reports::PetitionList list;
  list.ritual = cdsTerm.FieldByName(QStringLiteral("SES_NO")).DisplayText();
  list.persons.reserve(static_cast<std::size_t>(cdsResult.RecordCount()));
  // Found once, not by name on every row.
  const std::vector<ds::Field*> f = cdsResult.GetFieldList(
      QStringLiteral("REG_NO;SEQ_NO;MEB_NA;LUN_YEAR;LUN_MON;LUN_DAY;AN_C;LUN_TIM;BIR_DAY"));
  framework::ForEachResultRow(cdsResult, [&] {
    list.persons.push_back({f[0]->AsString(), f[1]->AsString(), f[2]->AsString().trimmed(),
                            f[3]->AsString(), f[4]->AsString(), f[5]->AsString(), f[6]->AsString(),
                            f[7]->AsString(), f[8]->AsString()});
  });
  return list;
}

void TREG_PRNT::A_PREVIEWExecute() {
  PreviewLayout([this] {
    std::shared_ptr<reports::PetitionReport> layout =
        reports::MakePetitionReport(RadioGroup1->ItemIndex(), ResultList(), Today());
    return std::shared_ptr<rpt::Report>(layout, &layout->QuickRep1);
  });
}

}  // namespace forms
