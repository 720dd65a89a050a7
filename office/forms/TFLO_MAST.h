#pragma once
// The household window "信徒基本資料": one FLO_MAST row per household with
// its members (MEB_MAST, their solar birthday and lunar birth data) and its
// standing rituals (FSS_MAST), saved together. Households are numbered from
// the data module's counter "FLO", members from the household's counter
// "MEB" (AUT_DAY = FLO_NO) when they are added to a stored household.
//
// The address entry (pickers, section from town or road, the section's
// checks) is the one the staff window has too.
#include <QClipboard>
#include <QDialog>
#include <QTabWidget>
#include <functional>

#include "calendar/LunarCalendar.h"
#include "forms/AddressEntry.h"
#include "forms/TFLO_MASTD.h"
#include "framework/TColorButton.h"
#include "framework/TFBaseForm2.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace forms {

class TFLO_MAST : public framework::TFBaseForm2 {
  Q_OBJECT
 public:
  explicit TFLO_MAST(framework::RecordWindowServices services = {},
                     ime::InputMethodSwitcher* switcher = nullptr, QWidget* parent = nullptr);
  ~TFLO_MAST() override;

  // The edit of a household field (FLO_NO, FLO_NA, ... E_ADDR).
  wdg::DBEdit* EditOf(const QString& fieldName) const;
  // The edits of the domestic address, then E_ADDR.
  std::vector<wdg::DBEdit*> AddressEdits() const;

  data::TCB4Table cb4Detail1, cb4FLO_MAST, cb4SES_MAST;
  data::TCB4Table cb4MEB_MAST;  // the members as stored: numbers taken
  cds::ClientDataSet cdsDetail1;
  ds::DataSource dsDetail1;
  QTabWidget* PageControl1;
  QWidget *TabSheet1, *TabSheet2;
  framework::TColorButton* edtColorButton3;
  QPushButton* edtButton4;
  grid::DataGrid* edtGrid3;
  wdg::Action *A_INQNA, *A_INQTEL1, *A_TRA_OUT;
  framework::TColorButton *ColorButton1, *ColorButton2, *ColorButton3;

  // The outside world, for tests: how a dialog is shown, today, the
  // lunar-birthday dialog's message box, the calendar and the clipboard.
  std::function<int(QDialog&)> ShowModal = [](QDialog& d) { return d.exec(); };
  std::function<QDate()> Today = [] { return QDate::currentDate(); };
  TFLO_MASTD::Message Message;
  cal::LunarCalendar* Calendar = &cal::LunarCalendar::Process();
  QClipboard* Clipboard();

  AddressEntry Address;

  // Hooks of the record window.
  void AssignNewKey() override;
  void A_WRTExecute() override;
  void ActionList1Update() override;
  void cdsMasterAfterInsert() override;
  void cdsMasterBeforePost() override;
  void cdsDetailAfterInsert() override;

  // Handlers.
  void cdsMasterFLO_NAChange();
  void cdsDetailREL_CChange();
  void cdsDetailBIR_DAYChange();
  void cdsDetail1AfterInsert();
  void edtButton4Click();
  void edtColorButton3Click();
  void A_INQNAExecute();
  void A_INQTEL1Execute();
  void A_TRA_OUTExecute();

 private:
  void declareFields();
  void buildEditPanel();
  void buildPages();
  void buildToolbarButtons();
  void numberNewMembers();
  void findHousehold(class TFLO_MASTSearch& dialog);
  QString memberNameOf(const QString& name);

  QMap<QString, wdg::DBEdit*> edits_;
  QMetaObject::Connection addressHint_;
  framework::FieldSettings ritualSettings_;
  bool exported_ = false;
  QString exportText_;
};

}  // namespace forms
