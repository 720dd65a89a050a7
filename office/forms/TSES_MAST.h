#pragma once
// The rituals window "法會設定作業": the ritual codes and names, added,
// queried, modified and deleted by the code.
#include "framework/TFBaseForm1.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace forms {

class TSES_MAST : public framework::TFBaseForm1 {
  Q_OBJECT
 public:
  explicit TSES_MAST(framework::RecordWindowServices services = {},
                     ime::InputMethodSwitcher* switcher = nullptr, QWidget* parent = nullptr);

  wdg::Label *Label1, *Label2;
  wdg::DBEdit *DBEdit1, *DBEdit2;
};

}  // namespace forms
