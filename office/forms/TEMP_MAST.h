#pragma once
// The staff window "工作人員資料": the temple's staff in EMP_MAST, each
// under a three-character number the clerk types, with name, sex,
// telephones and postal address. The address entry is the household
// window's, except that a blank postal-section answer clears the section,
// a typed section is not looked up and no section check runs at posting.
#include <QDialog>
#include <QPushButton>
#include <functional>

#include "forms/AddressEntry.h"
#include "framework/TFBaseForm1.h"
#include "widgets/DBEdit.h"

namespace forms {

class TEMP_MAST : public framework::TFBaseForm1 {
  Q_OBJECT
 public:
  explicit TEMP_MAST(framework::RecordWindowServices services = {},
                     ime::InputMethodSwitcher* switcher = nullptr, QWidget* parent = nullptr);

  // How a picker is shown (tests play the user in it).
  std::function<int(QDialog&)> ShowModal = [](QDialog& d) { return d.exec(); };
  AddressEntry Address;

  // The edit of a staff field (EMP_NO, EMP_NA, ... NOT_C).
  wdg::DBEdit* EditOf(const QString& fieldName) const;

 private:
  QMap<QString, wdg::DBEdit*> edits_;
};

}  // namespace forms
