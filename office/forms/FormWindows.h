#pragma once
// The business windows of this library, made by the main window's menu
// actions ("A_SES_MAST" opens the window named SES_MAST).
#include "framework/TFBaseForm5.h"
#include "framework/TFBaseForm7.h"
#include "framework/TFMAIN.h"

namespace rpt {
class ReportPrinter;
}

namespace forms {

// slipPrinter: the program's printers, which the registration window prints
// its slips on (none: its "列印" stays off).
void RegisterWindows(framework::TFMAIN& frame, const framework::RecordWindowServices& services,
                     rpt::ReportPrinter* slipPrinter = nullptr);
// The print windows of the menu "列印作業".
void RegisterPrintWindows(framework::TFMAIN& frame, const framework::ListWindowServices& services);

}  // namespace forms
