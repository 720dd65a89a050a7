#pragma once
// The registration window's "列印": the slip of the shown registration,
// printed straight on the program's printers.
#include "forms/TREG_MAST.h"

namespace rpt {
class ReportPrinter;
}

namespace forms {

// organisation: the name the committee line carries.
TREG_MAST::SlipPrint SlipPrintOn(rpt::ReportPrinter& printer, QString organisation);

}  // namespace forms
