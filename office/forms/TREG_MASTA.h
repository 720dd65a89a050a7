#pragma once
// "挑選親人": the members of a household chosen for a registration in the
// dual list. The caller puts the registered names in the chosen list and
// fills the other list with LoadHouseholdMembers; on OK it reads the
// chosen list.
#include "data/TCB4Table.h"
#include "framework/TDualList.h"

namespace forms {

class TREG_MASTA : public framework::TDualList {
  Q_OBJECT
 public:
  explicit TREG_MASTA(QWidget* owner = nullptr);
  ~TREG_MASTA() override;

  data::TCB4Table cb4MEB_MAST;

  // The household's members not chosen yet, sorted by name; reads only
  // the household's rows.
  void LoadHouseholdMembers(const QString& household);

 protected:
  // The lists stay as the caller filled them when the picker shows.
  void showEvent(QShowEvent* event) override;
};

}  // namespace forms
