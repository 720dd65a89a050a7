#pragma once
// The receipts "法會報名收據列印": the registrations of a range of numbers,
// optionally of one ritual, a receipt page each in one of two layouts. By
// default it continues after the last registration printed.
#include <QPushButton>
#include <QSettings>
#include <functional>
#include <memory>

#include "data/TCB4Table.h"
#include "forms/ReceiptMarker.h"
#include "framework/RadioGroup.h"
#include "framework/TFBaseForm5.h"
#include "reports/ReceiptReport.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace forms {

struct ReceiptWindowOptions {
  QString organisation;  // the organisation name the A5 receipt prints
  // The machine's old setting of the last number (none when empty).
  std::function<std::unique_ptr<QSettings>()> oldSettings;
};

class TREC_PRNT : public framework::TFBaseForm5 {
  Q_OBJECT
 public:
  TREC_PRNT(framework::ListWindowServices services, ReceiptWindowOptions options,
            QWidget* parent = nullptr);
  ~TREC_PRNT() override;

  wdg::Label *Label1, *Label2, *Label3, *Label4, *Label5;
  wdg::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4;
  QPushButton *Button1, *Button2, *Button3;
  framework::RadioGroup* RadioGroup1;
  data::TCB4Table cb4REG_MAST, cb4FLO_MAST, cb4SES_MAST, cb4EMP_MAST, cb4RE1_MAST;

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void btnOKClick() override;
  void A_PREVIEWExecute() override;

  // The result's registrations with their persons and households, as the
  // layouts print them.
  reports::ReceiptList ResultList();

 private:
  void pickRegistration(wdg::DBEdit* edit, const char* fieldName);
  QString lookup(data::TCB4Table& table, const char* key, const QString& value, const char* field);
  void proposeRange();

  ReceiptWindowOptions options_;
  std::unique_ptr<ReceiptMarker> marker_;
};

}  // namespace forms
