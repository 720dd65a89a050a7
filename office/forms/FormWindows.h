#pragma once
// The business windows of this library, made by the main window's menu
// actions ("A_SES_MAST" opens the window named SES_MAST).
#include "framework/TFBaseForm5.h"
#include "framework/TFBaseForm7.h"
#include "framework/TFMAIN.h"

namespace forms {

void RegisterWindows(framework::TFMAIN& frame, const framework::RecordWindowServices& services);
// The print windows of the menu "列印作業".
void RegisterPrintWindows(framework::TFMAIN& frame, const framework::ListWindowServices& services);

}  // namespace forms
