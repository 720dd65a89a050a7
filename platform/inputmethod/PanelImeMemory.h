#pragma once
// The input method of a record window's edit panel: remembered when the focus
// leaves the panel (for the grid, typically digits), brought back when it
// returns, so Chinese typing need not be switched on by hand each time. The
// window calls Exit and Enter as the focus leaves and enters its panel.
#include "inputmethod/InputMethodSwitcher.h"

namespace ime {

class PanelImeMemory {
 public:
  explicit PanelImeMemory(InputMethodSwitcher& switcher) : switcher_(switcher) {}

  void Enter();
  void Exit();

 private:
  InputMethodSwitcher& switcher_;
};

}  // namespace ime
