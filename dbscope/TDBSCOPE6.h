#pragma once
// The field-scan dialog: search text, one of seven conditions, the most
// records to test (0: no limit) and the field, typed, picked from the
// table's field names, or taken from the main grid's selected column.
#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "ScopeSearch.h"
#include "clientdataset/ClientDataSet.h"

namespace dbscope {

class TDBSCOPE6 : public QDialog {
  Q_OBJECT
 public:
  explicit TDBSCOPE6(const QStringList& fieldNames, QWidget* parent = nullptr);

  QLineEdit *SEARCH_STR, *RECS, *FIELD_NA;
  QButtonGroup* RadioGroup1;
  QPushButton *Button1, *Button2, *Button3, *Button4;
  cds::ClientDataSet cdsTemp;  // FIELD_NA of every field, in name order

  void SetScan(const FieldScan& scan);
  FieldScan Scan() const;
  // The main grid's selected field, for "目前選取之欄位".
  std::function<QString()> SelectedField;
  // Runs the picker (the real one shows TWINLIST over cdsTemp).
  std::function<int(QDialog&)> Exec;
  void Button3Click();
};

}  // namespace dbscope
