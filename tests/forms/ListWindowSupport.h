#pragma once
// What the list window tests share: the program's printer over a printer
// list of the test's own, whose previews are caught instead of shown.
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

#include "FormsTestSupport.h"
#include "forms/FormWindows.h"
#include "framework/ProgramPrinter.h"
#include "framework/TFBaseForm5.h"
#include "report/FontTextMeasurer.h"
#include "report/PageRenderer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"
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
      return previewPrints;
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

  // Writes each preview to a PDF of the test's folder (their paths in
  // pdfs); with REPORT_SAMPLE_DIR set, keeps them there too, with a PNG of
  // each page, named after the sample.
  void catchPreviewsAsPdf(const QString& sample) {
    onPreview = [this, sample](rpt::Report& report) {
      static const rpt::FontTextMeasurer measurer;
      const QString path =
          QDir(pdfDir.path()).filePath(QStringLiteral("preview%1.pdf").arg(pdfs.size()));
      rpt::Document document = rpt::Paginate(report, measurer);
      rpt::WritePdf(document, path);
      pdfs << path;
      if (const QString keep = qEnvironmentVariable("REPORT_SAMPLE_DIR"); !keep.isEmpty()) {
        QDir().mkpath(keep);
        const QString base = QDir(keep).filePath(sample + QString::number(pdfs.size()));
        for (const rpt::Page& page : document.pages)
          rpt::RenderPageImage(page, 100).save(
              page.number == 1 ? base + ".png" : base + QStringLiteral("-%1.png").arg(page.number));
        QFile::copy(path, base + ".pdf");
      }
    };
  }

  TestPrinters printers;
  framework::ProgramPrinter printer;
  framework::ListWindowServices listServices;
  std::vector<int> previewedOn;  // the printer index of each preview
  std::function<void(rpt::Report&)> onPreview;
  bool previewPrints = false;  // whether the user printed from the previews
  QTemporaryDir pdfDir;
  QStringList pdfs;
  QStringList boxes;
};

}  // namespace formstest
