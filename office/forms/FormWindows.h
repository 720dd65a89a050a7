#pragma once
// The business windows of this library, made by the main window's menu
// actions ("A_SES_MAST" opens the window named SES_MAST).
#include "framework/TFBaseForm7.h"
#include "framework/TFMAIN.h"

namespace forms {

void RegisterWindows(framework::TFMAIN& frame, const framework::RecordWindowServices& services);

}  // namespace forms
