#pragma once
// What the list window tests share: the program's printer over a printer
// list of the test's own, whose previews are caught instead of shown.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <memory>

#include "FormsTestSupport.h"
#include "forms/FormWindows.h"
#include "framework/ProgramPrinter.h"
#include "framework/TFBaseForm5.h"
#include "report/Report.h"

namespace formstest {

class TestPrinters : public rpt::PrinterCatalog,
                     public rpt::PrinterChooser,
                     public rpt::PrinterOpener {
 public:
  QStringList names{q("EPSON LQ-690"), q("HP LaserJet"), q("Brother HL")};
  QStringList Names() const override { return names; }
  int DefaultIndex() const override { return 1; }
  int Choose(const QStringList&, int, QWidget*) override { return -1; }
  std::unique_ptr<QPrinter> Open(const QString&) override { return nullptr; }
};

class ListWindowTest : public WindowTest {
 protected:
  ListWindowTest() : printer(printers, printers, printers) {
    printer.preview = [this](rpt::Report& report, QWidget*) {
      previewedOn.push_back(report.printerIndex);
      if (onPreview) onPreview(report);
    };
    listServices.printer = &printer;
    listServices.beep = [] {};
    listServices.messageBox = [this](const QString& text) { boxes << text; };
    listServices.today = [] { return QDate(2026, 12, 17); };
  }

  static QString lastMessage(const framework::TFBaseForm5& w) {
    for (int i = w.StatusLines.Count() - 1; i >= 0; --i)
      if (!w.StatusLines.Line(i).text.isEmpty()) return w.StatusLines.Line(i).text;
    return {};
  }
  static QColor lastColor(const framework::TFBaseForm5& w) {
    return w.StatusLines.Count() ? w.StatusLines.Line(w.StatusLines.Count() - 1).color : QColor();
  }

  // The print window's menu action opens it, once however often chosen.
  void ExpectMenuOpensOneInstance(const char* name, const char* title) {
    framework::TFMAIN frame(q("松濤宮"), q("2.002"), q("00003"));
    forms::RegisterPrintWindows(frame, listServices);
    auto* action = frame.findChild<QAction*>(QStringLiteral("A_") + q(name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), q(title));
    action->trigger();
    action->trigger();
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1);
    ASSERT_NE(frame.Instance(q(name)), nullptr);
    EXPECT_EQ(frame.Instance(q(name))->widget()->windowTitle(), q(title));
  }

  TestPrinters printers;
  framework::ProgramPrinter printer;
  framework::ListWindowServices listServices;
  std::vector<int> previewedOn;  // the printer index of each preview
  std::function<void(rpt::Report&)> onPreview;
  QStringList boxes;
};

}  // namespace formstest
