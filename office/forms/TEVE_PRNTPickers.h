#pragma once
// The two pickers of the envelope window: zodiacs "生肖選取" and standing
// rituals "法會選取", both dual lists.
#include "forms/TFLO_MASTA.h"
#include "framework/TDualList.h"

namespace forms {

// The twelve zodiacs "1.鼠" .. "C.豬"; no table.
class TEVE_PRNTA : public framework::TDualList {
  Q_OBJECT
 public:
  explicit TEVE_PRNTA(QWidget* owner = nullptr);

  void FillSource() override;
};

// The rituals of SES_MAST, as the household window's picker offers them.
class TEVE_PRNTB : public TFLO_MASTA {
  Q_OBJECT
 public:
  explicit TEVE_PRNTB(QWidget* owner = nullptr);
};

}  // namespace forms
