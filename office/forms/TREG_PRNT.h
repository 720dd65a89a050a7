#pragma once
// The petition lists "疏文名單列印": the persons registered for one ritual
// within a range of registration days, printed in one of four layouts.
#include <QDateEdit>
#include <QPushButton>
#include <functional>

#include "data/TCB4Table.h"
#include "framework/RadioGroup.h"
#include "framework/TFBaseForm5.h"
#include "reports/PetitionReport.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace forms {

class TREG_PRNT : public framework::TFBaseForm5 {
  Q_OBJECT
 public:
  explicit TREG_PRNT(framework::ListWindowServices services, QWidget* parent = nullptr);
  ~TREG_PRNT() override;

  wdg::Label *Label1, *Label2, *Label3;
  QDateEdit *DateTimePicker1, *DateTimePicker2;
  wdg::DBEdit* DBEdit3;
  QPushButton* Button1;
  framework::RadioGroup* RadioGroup1;
  data::TCB4Table cb4REG_MAST, cb4RE1_MAST, cb4SES_MAST;

  void DateTimePicker1Change();
  void DateTimePicker2Change();
  void Button1Click();
  void btnOKClick() override;
  void A_PREVIEWExecute() override;

  // SES_NO as it shows: the ritual's name, else the code itself.
  QString RitualText(const QString& code);
  // The result's rows for a layout.
  reports::PetitionList ResultList();

 private:
  void storeDate(const QString& fieldName, QDateEdit* picker);
};

}  // namespace forms
