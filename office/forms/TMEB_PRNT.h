#pragma once
// "報名單列印": the registration forms of the households in a range of
// numbers, optionally filtered by a member's zodiac and a standing ritual,
// printed in one of three layouts with one or two offerings, the household
// number as a barcode when asked.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <functional>

#include "data/TCB4Table.h"
#include "forms/HouseholdFilters.h"
#include "framework/RadioGroup.h"
#include "framework/TFBaseForm5.h"
#include "reports/RegistrationForm.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace forms {

class TMEB_PRNT : public framework::TFBaseForm5, public HouseholdFilters {
  Q_OBJECT
 public:
  // organisation: the name the mailing part is signed with.
  TMEB_PRNT(framework::ListWindowServices services, QString organisation,
            QWidget* parent = nullptr);
  ~TMEB_PRNT() override;

  wdg::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
  wdg::DBEdit *DBEdit1, *DBEdit6, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;
  QPushButton *Button3, *Button1;
  QCheckBox* CheckBox3;
  framework::RadioGroup *RadioGroup1, *RadioGroup2;
  data::TCB4Table cb4SYS_MAST;

  void Button3Click();
  void Button1Click();
  void btnOKClick() override;
  void A_PREVIEWExecute() override;
  void ActionList1Update() override;

  // The result's households with their members, as the layouts print them.
  std::vector<reports::FormHousehold> ResultHouseholds();
  reports::FormTexts Texts();

 private:
  void pickHousehold(wdg::DBEdit* edit, const char* field);

  QString organisation_;
};

}  // namespace forms
