/*
 * Gives the main frame one factory for each window name, so a window is built only when the frame
 * asks for it. The record windows and the print windows are registered separately because they
 * take different services. Each factory keeps its own copy of the services. Texts from the main
 * window, such as the organisation's name, are read when a window is created and not at
 * registration.
 */
#include "forms/FormWindows.h"

#include "forms/SlipPrint.h"
#include "forms/TEMP_MAST.h"
#include "forms/TEVE_PRNT.h"
#include "forms/TFLO_MAST.h"
#include "forms/TMEB_PRNT.h"
#include "forms/TREC_PRNT.h"
#include "forms/TREG_MAST.h"
#include "forms/TREG_PRNT.h"
#include "forms/TSES_MAST.h"
#include "forms/TSYS_MAST.h"

namespace forms {

void RegisterWindows(framework::TFMAIN& frame, const framework::RecordWindowServices& services,
                     rpt::ReportPrinter* slipPrinter) {
  frame.SetWindowFactory(QStringLiteral("EMP_MAST"),
                         [services](framework::TFMAIN&) { return new TEMP_MAST(services); });
  frame.SetWindowFactory(QStringLiteral("FLO_MAST"),
                         [services](framework::TFMAIN&) { return new TFLO_MAST(services); });
  // The printer is captured as a plain pointer, so it must live as long as the frame can open this
  // window. Without one, the window keeps its own way of printing slips.
  frame.SetWindowFactory(
      QStringLiteral("REG_MAST"), [services, slipPrinter](framework::TFMAIN& main) {
        auto* window = new TREG_MAST(services);
        if (slipPrinter) window->SetPrintSlip(SlipPrintOn(*slipPrinter, main.labCusStr()->text()));
        return window;
      });
  frame.SetWindowFactory(QStringLiteral("SES_MAST"),
                         [services](framework::TFMAIN&) { return new TSES_MAST(services); });
  frame.SetWindowFactory(QStringLiteral("SYS_MAST"),
                         [services](framework::TFMAIN&) { return new TSYS_MAST(services); });
}

void RegisterPrintWindows(framework::TFMAIN& frame, const framework::ListWindowServices& services) {
  // The envelopes are signed with the organisation the main window shows.
  frame.SetWindowFactory(QStringLiteral("EVE_PRNT"), [services](framework::TFMAIN& main) {
    return new TEVE_PRNT(services, main.labCusStr()->text());
  });
  frame.SetWindowFactory(QStringLiteral("MEB_PRNT"), [services](framework::TFMAIN& main) {
    return new TMEB_PRNT(services, main.labCusStr()->text());
  });
  frame.SetWindowFactory(QStringLiteral("REG_PRNT"),
                         [services](framework::TFMAIN&) { return new TREG_PRNT(services); });
  // The lambda's frame is the one passed at the call and hides the outer parameter, which is not
  // captured.
  frame.SetWindowFactory(QStringLiteral("REC_PRNT"), [services](framework::TFMAIN& frame) {
    ReceiptWindowOptions options;
    options.organisation = frame.labCusStr()->text();
    // The last number used to be kept per machine, where the old program left it.
    options.oldSettings = [] {
      // Each call creates a new settings object that the caller owns, so nothing is opened until
      // the window asks for the old number. SystemScope selects the machine-wide settings, not the
      // user's.
      return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::SystemScope,
                                         QStringLiteral("tavel"), QStringLiteral("qor"));
    };
    return new TREC_PRNT(services, std::move(options));
  });
}

}  // namespace forms
