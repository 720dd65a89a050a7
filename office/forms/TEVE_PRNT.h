#pragma once
// "郵寄信封列印": households chosen for a mailing, one by its number or all
// that pass the zodiac and standing-ritual filters, printed as envelopes
// or labels in one of three layouts.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <functional>

#include "data/TCB4Table.h"
#include "framework/RadioGroup.h"
#include "framework/TFBaseForm5.h"
#include "reports/EnvelopeReport.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace forms {

class TEVE_PRNT : public framework::TFBaseForm5 {
  Q_OBJECT
 public:
  // organisation: the name the envelopes are signed with.
  TEVE_PRNT(framework::ListWindowServices services, QString organisation,
            QWidget* parent = nullptr);
  ~TEVE_PRNT() override;

  wdg::Label *Label1, *Label2;
  wdg::DBEdit* DBEdit1;
  QPushButton *Button3, *btnButton1, *btnButton2;
  QCheckBox *CheckBox1, *CheckBox2;
  grid::DataGrid *DBGrid2, *DBGrid3;
  framework::RadioGroup* RadioGroup1;
  cds::ClientDataSet cdsANI, cdsSES;
  ds::DataSource dsANI, dsSES;
  data::TCB4Table cb4FLO_MAST, cb4SES_MAST, cb4MEB_MAST, cb4FSS_MAST;
  // The pickers are shown through this, so tests can answer them.
  std::function<int(QDialog&)> ShowModal = [](QDialog& d) { return d.exec(); };

  void Button3Click();
  void btnButton1Click();
  void btnButton2Click();
  void btnOKClick() override;
  void A_PREVIEWExecute() override;
  void ActionList1Update() override;

  // The result's rows for a layout.
  std::vector<reports::EnvelopeRow> ResultRows();

 private:
  bool householdHasZodiac(const QString& floNo);
  bool householdHasRitual(const QString& floNo);
  // The chosen list of a picker back into its dataset: rows not chosen go,
  // chosen codes missing are appended in the list's order.
  void takeChosen(const QStringList& items, cds::ClientDataSet& chosen, const QString& field,
                  grid::DataGrid* grid);

  QString organisation_;
};

}  // namespace forms
