#pragma once
// "法會選取": the standing rituals of a household chosen from SES_MAST in
// the dual list; the caller fills the chosen list and reads it on OK.
#include "data/TCB4Table.h"
#include "framework/TDualList.h"

namespace forms {

class TFLO_MASTA : public framework::TDualList {
  Q_OBJECT
 public:
  explicit TFLO_MASTA(QWidget* owner = nullptr);
  ~TFLO_MASTA() override;

  data::TCB4Table cb4SES_MAST;

  void FillSource() override;
};

}  // namespace forms
