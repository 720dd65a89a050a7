#pragma once
// "郵寄信封列印": households chosen for a mailing, one by its number or all
// that pass the zodiac and standing-ritual filters, printed as envelopes
// or labels in one of three layouts.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <functional>

#include "data/TCB4Table.h"
#include "forms/HouseholdFilters.h"
#include "framework/RadioGroup.h"
#include "framework/TFBaseForm5.h"
#include "reports/EnvelopeReport.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace forms {

class TEVE_PRNT : public framework::TFBaseForm5, public HouseholdFilters {
  Q_OBJECT
 public:
  // organisation: the name the envelopes are signed with.
  TEVE_PRNT(framework::ListWindowServices services, QString organisation,
            QWidget* parent = nullptr);
  ~TEVE_PRNT() override;

  wdg::Label *Label1, *Label2;
  wdg::DBEdit* DBEdit1;
  QPushButton* Button3;
  framework::RadioGroup* RadioGroup1;

  void Button3Click();
  void btnOKClick() override;
  void A_PREVIEWExecute() override;
  void ActionList1Update() override;

  // The result's rows for a layout.
  std::vector<reports::EnvelopeRow> ResultRows();

 private:
  QString organisation_;
};

}  // namespace forms
