#pragma once
// The registration window "法會報名登錄": one REG_MAST row per registration
// of a household for a ritual (day, receipt number, fee, staff member) with
// the registered persons in RE1_MAST (their solar birthday and lunar birth
// data), saved together. A new registration is numbered at its save from
// its registration day and the day's counter "REG"; the ritual and staff
// member entered last come back in the next one.
#include <QDialog>
#include <QPushButton>
#include <functional>

#include "calendar/LunarCalendar.h"
#include "framework/TFBaseForm2.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace framework {
class TWINLIST;
}

namespace forms {

class TREG_MAST : public framework::TFBaseForm2 {
  Q_OBJECT
 public:
  explicit TREG_MAST(framework::RecordWindowServices services = {},
                     ime::InputMethodSwitcher* switcher = nullptr, QWidget* parent = nullptr);
  ~TREG_MAST() override;

  data::TCB4Table cb4SES_MAST, cb4MEB_MAST, cb4FLO_MAST, cb4REG_MAST, cb4EMP_MAST;
  wdg::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
  wdg::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7;
  QPushButton *edtButton1, *edtButton2, *edtButton3, *edtButton4;

  // The codes last entered in add mode, for the next registration.
  QString LastEmpNo, LastSesNo;
  // The printer chosen at the first slip print of this window.
  QString SlipPrinterName;

  // The outside world, for tests: how a dialog is shown, today and the calendar.
  std::function<int(QDialog&)> ShowModal = [](QDialog& d) { return d.exec(); };
  std::function<QDate()> Today = [] { return QDate::currentDate(); };
  cal::LunarCalendar* Calendar = &cal::LunarCalendar::Process();
  // The slip print of the shown registration: "列印" is there in browse
  // mode, and usable once a print is given.
  using SlipPrint = std::function<void(TREG_MAST&)>;
  void SetPrintSlip(SlipPrint print);

  // Hooks of the record window.
  void AssignNewKey() override;
  void A_PRNExecute() override;
  void cdsMasterAfterInsert() override;
  void cdsDetailAfterInsert() override;

  // Handlers.
  void cdsMasterEMP_NOChange();
  void cdsMasterSES_NOChange();
  void cdsDetailMEB_NAChange();
  void cdsDetailBIR_DAYChange();
  void edtButton1Click();
  void edtButton2Click();
  void edtButton3Click();
  void edtButton4Click();
  void edtGRID2EditButtonClick();

 private:
  void declareFields();
  void buildEditPanel();
  void buildDetailGrid();
  QPushButton* dataButton(const char* name, const QString& caption, const QRect& at,
                          void (TREG_MAST::*handler)());
  // Shows a picker over a table on one of its tags, standing at the
  // nearest key; the chosen row is the table's current record.
  struct PickerColumn {
    const char* field;
    const char* title;
    int width;
  };
  bool pick(data::TCB4Table& table, const QString& tag, const QVariantList& nearest,
            const std::vector<PickerColumn>& columns);
  // Sets a master field from a picker's choice.
  void pickInto(data::TCB4Table& table, const char* tag, const char* codeField,
                const char* nameField, const char* codeTitle, const char* nameTitle);
  QString detailName(const QString& name);
  framework::FieldSettings viewSettings_;
  bool copyingBirthData_ = false;
  SlipPrint printSlip_;
};

}  // namespace forms
