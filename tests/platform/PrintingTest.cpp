// Printing with injected printers: the dialog, the printer a report goes
// to, straight prints, and the preview. Each "printer" writes a PDF.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "ReportTestSupport.h"
#include "SampleLayouts.h"
#include "report/PageRenderer.h"
#include "report/PageView.h"
#include "report/PdfOutput.h"
#include "report/PrintFonts.h"
#include "report/PrinterChoiceDialog.h"
#include "report/ReportError.h"
#include "report/ReportJobs.h"
#include "report/ReportPreview.h"
#include "report/ReportPrinter.h"

namespace rpt::test {
namespace {

// Answers from public fields on every call, so a test can change the printers after the
// ReportPrinter was built on this catalog. Printer indexes count from 0 in names; by default that
// makes "HP LaserJet" the default printer.
class FakeCatalog : public PrinterCatalog {
 public:
  QStringList names{"EPSON LQ-690", "HP LaserJet", "Brother HL"};
  int defaultIndex = 1;
  QStringList Names() const override { return names; }
  int DefaultIndex() const override { return defaultIndex; }
};

// Takes the place of the user at the printer dialog. It returns the prepared answer, where -1
// stands for Cancel, and ignores the list and the parent window.
class ScriptedChooser : public PrinterChooser {
 public:
  int answer = -1;
  std::vector<int> offered;  // the printer each call started on
  int Choose(const QStringList&, int current, QWidget*) override {
    offered.push_back(current);
    return answer;
  }
};

// Hands out real QPrinters that are set to write PDF files, so a print job runs in full and its
// result can be read back. The name is recorded before anything can fail, so opened also lists
// printers whose print then failed. The caller owns the printer returned.
class PdfPrinterOpener : public PrinterOpener {
 public:
  explicit PdfPrinterOpener(QString folder) : folder_(std::move(folder)) {}
  QStringList opened;
  std::unique_ptr<QPrinter> Open(const QString& name) override {
    opened << name;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(PathOf(name));
    return printer;
  }
  // The printer's name becomes the file's name. A slash in it, as in "Gone/Away", points into a
  // subfolder that does not exist, which is how the tests get a printer that cannot print.
  QString PathOf(const QString& name) const { return folder_ + "/" + name + ".pdf"; }

 private:
  QString folder_;
};

Document ThreePages() {
  Document document;
  document.setup.paper = Paper::Standard(QPageSize::A5);
  for (int p = 1; p <= 3; ++p) {
    Page page{p, document.setup.PageSizeMm(), {}};
    // Each page carries one word with its own number, so page order shows in the extracted text
    // and counting "PAGE" counts the pages printed.
    page.items.push_back(TextItem{"N", QRectF(20, 20, 40, 6), QString("PAGE%1").arg(p),
                                  TextStyle{kMingFamily, 12, false, false, Align::Left}});
    document.pages.push_back(page);
  }
  return document;
}

class PrintingTest : public ::testing::Test {
 protected:
  // The order of these members matters: opener takes its folder from dir, and printer is given the
  // three fakes, so each must be constructed before its user. Every test gets a new fixture, so
  // answers and records do not carry over.
  QTemporaryDir dir;
  FakeCatalog catalog;
  ScriptedChooser chooser;
  PdfPrinterOpener opener{dir.path()};
  ReportPrinter printer{catalog, chooser, opener};
  Document document = ThreePages();
};

TEST_F(PrintingTest, TheDialogStartsOnTheReportsPrinterOrTheDefaultAndOnlyOkChanges) {
  int index = -1;
  chooser.answer = -1;
  EXPECT_FALSE(printer.ChoosePrinter(index));
  // Cancel leaves the index as it was, still -1 for "no printer chosen yet"; further down it
  // likewise keeps the 2 chosen before.
  EXPECT_EQ(index, -1);
  chooser.answer = 2;
  EXPECT_TRUE(printer.ChoosePrinter(index));
  EXPECT_EQ(index, 2);
  chooser.answer = -1;
  EXPECT_FALSE(printer.ChoosePrinter(index));
  EXPECT_EQ(index, 2);
  // The first two calls start on the default, 1, because the index was still -1; the third starts
  // on the 2 accepted before it.
  EXPECT_EQ(chooser.offered, (std::vector<int>{1, 1, 2}));
}

TEST_F(PrintingTest, APrintGoesToTheReportsPrinterOrTheDefaultAndEqualsThePdf) {
  printer.Print(document, -1);
  printer.Print(document, 2);
  // Index -1 falls back to the catalog's default, 1, and index 2 is used as given.
  EXPECT_EQ(opener.opened, (QStringList{"HP LaserJet", "Brother HL"}));

  QString direct = dir.filePath("direct.pdf");
  WritePdf(document, direct);
  QString printed = opener.PathOf("Brother HL");
  EXPECT_EQ(RunTool("pdftotext", {"-layout", printed, "-"}),
            RunTool("pdftotext", {"-layout", direct, "-"}));
  QString info = RunTool("pdfinfo", {printed});
  EXPECT_TRUE(info.contains(QRegularExpression(R"(Pages:\s+3)"))) << info.toStdString();
  // The print system rounds A5 to whole points.
  auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
  ASSERT_TRUE(size.hasMatch()) << info.toStdString();
  EXPECT_NEAR(size.captured(1).toDouble(), 419.528, 1);
  EXPECT_NEAR(size.captured(2).toDouble(), 595.276, 1);
}

TEST_F(PrintingTest, AStraightPrintAsksFirstAndPrintsNothingWhenTheDialogIsCancelled) {
  int index = -1;
  chooser.answer = -1;
  // The last argument says whether to ask first. Cancel makes the call return false before a
  // printer is opened, and the index stays untouched.
  EXPECT_FALSE(printer.PrintStraight(document, index, true));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(opener.opened.isEmpty());
  chooser.answer = 0;
  EXPECT_TRUE(printer.PrintStraight(document, index, true));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(printer.PrintStraight(document, index, false));
  // Three calls but only two questions: the call with false went straight to the printer already
  // held in index.
  EXPECT_EQ(chooser.offered.size(), 2u);
  EXPECT_EQ(opener.opened, (QStringList{"EPSON LQ-690", "EPSON LQ-690"}));
}

TEST_F(PrintingTest, NoPrinterOrOneThatCannotPrintIsReported) {
  // The catalog has three names, so 3 is one past the last index. This throws before the opener is
  // called, as the list of opened printers at the end shows.
  EXPECT_THROW(printer.Print(document, 3), ReportError);
  catalog.names = {"Gone/Away"};  // its PDF cannot be created
  // With neither a chosen printer nor a default, the print goes to the first name in the list;
  // "Gone/Away" among the opened printers shows it.
  catalog.defaultIndex = -1;
  EXPECT_THROW(printer.Print(document, -1), ReportError);
  catalog.names.clear();
  EXPECT_THROW(printer.Print(document, -1), ReportError);
  int index = -1;
  // With an empty list the error comes before the dialog, so the chooser is never asked.
  EXPECT_THROW(printer.ChoosePrinter(index), ReportError);
  EXPECT_TRUE(chooser.offered.empty());
  EXPECT_EQ(opener.opened, QStringList{"Gone/Away"});
}

TEST_F(PrintingTest, ThePrinterDialogListsThePrintersOnTheCurrentOne) {
  // This is the real dialog, not the scripted chooser. It is never shown; its list and chosen
  // index can be read without running it.
  PrinterChoiceDialog dialog(catalog.names, 2);
  EXPECT_EQ(dialog.PrinterList()->count(), 3);
  EXPECT_EQ(dialog.ChosenIndex(), 2);
  dialog.PrinterList()->setCurrentIndex(0);
  EXPECT_EQ(dialog.ChosenIndex(), 0);
  // With nothing to choose from, OK is disabled, so the dialog cannot be accepted with that
  // button.
  PrinterChoiceDialog empty(QStringList{}, -1);
  EXPECT_FALSE(empty.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(PrintingTest, ThePreviewShowsEveryPageAtPageWidthAndNavigates) {
  int index = -1;
  ReportPreview preview(document, printer, index);
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.CurrentPage(), 1);
  EXPECT_EQ(preview.PageText().trimmed(), "第 1 頁／共 3 頁");
  EXPECT_EQ(preview.View()->ZoomMode(), PageView::Zoom::PageWidth);
  // The navigation actions follow the current page: no way back from page 1 and no way on from
  // page 3.
  EXPECT_FALSE(preview.PreviousPageAction()->isEnabled());
  EXPECT_TRUE(preview.NextPageAction()->isEnabled());

  preview.NextPageAction()->trigger();
  EXPECT_EQ(preview.CurrentPage(), 2);
  preview.LastPageAction()->trigger();
  EXPECT_EQ(preview.CurrentPage(), 3);
  EXPECT_FALSE(preview.NextPageAction()->isEnabled());
  EXPECT_EQ(preview.PageText().trimmed(), "第 3 頁／共 3 頁");
  preview.FirstPageAction()->trigger();
  EXPECT_EQ(preview.CurrentPage(), 1);
}

// The page in view is drawn from the same display list, at the scale of
// the screen: the picture the printer gets, smaller.
TEST_F(PrintingTest, ThePreviewDrawsThePageInViewFromItsDisplayList) {
  int index = -1;
  ReportPreview preview(document, printer, index);
  // Page width depends on the size of the view, so the window gets its size and is shown before a
  // picture is taken.
  preview.resize(900, 700);
  preview.show();
  QImage first = preview.View()->PageImage();
  preview.GoToPage(2);
  QImage second = preview.View()->PageImage();
  ASSERT_FALSE(second.isNull());
  // Page width: the sheet fills the view's width but for its grey rim.
  EXPECT_GT(second.width(), preview.View()->viewport()->width() - 30);
  // A5 is 148 by 210 mm, so a picture 874 pixels wide should be about 1240 high; one pixel is
  // allowed for rounding.
  EXPECT_NEAR(second.height(), second.width() * 210.0 / 148.0, 1.0);
  // The resolution is worked back from the picture's width: 874 pixels over 148 / 25.4 = 5.83
  // inches is 150 dpi. Rendering at that value must give the same pixels. GoToPage counts from 1
  // and the vector from 0, so page 2 is pages[1].
  double dpi = second.width() / (148 / 25.4);
  EXPECT_EQ(second, RenderPageImage(document.pages[1], dpi));
  EXPECT_NE(first, second);

  preview.View()->SetZoom(PageView::Zoom::WholePage);
  QImage whole = preview.View()->PageImage();
  EXPECT_LE(whole.height(), preview.View()->viewport()->height());
}

TEST_F(PrintingTest, PrintingFromThePreviewGoesThroughTheDialogToThePrinterChosen) {
  int index = 0;
  ReportPreview preview(document, printer, index);
  chooser.answer = -1;
  preview.PrintAction()->trigger();
  EXPECT_TRUE(opener.opened.isEmpty());  // cancelled: nothing printed
  EXPECT_FALSE(preview.Printed());
  chooser.answer = 2;
  preview.PrintAction()->trigger();
  EXPECT_EQ(opener.opened, QStringList{"Brother HL"});
  EXPECT_TRUE(preview.Printed());
  // The preview works on the caller's index, so the printer chosen inside it is seen out here.
  EXPECT_EQ(index, 2);
  // Both dialogs started on 0, because the cancelled one did not change the index.
  EXPECT_EQ(chooser.offered, (std::vector<int>{0, 0}));
  EXPECT_EQ(RunTool("pdftotext", {"-layout", opener.PathOf("Brother HL"), "-"}).count("PAGE"), 3);
}

TEST_F(PrintingTest, ThePreviewIsModalAndMaximisedAndAFailedPrintReachesItsCaller) {
  int index = -1;
  ReportPreview preview(document, printer, index);
  // Should a step below fail to close the preview, the test still ends.
  auto guard = [&] { QTimer::singleShot(5000, &preview, &QDialog::reject); };
  bool modal = false;
  bool maximised = false;
  // Exec blocks until the preview closes, so the checks are queued beforehand and run once its
  // event loop turns. The flags are read before accept() ends the loop.
  QTimer::singleShot(0, &preview, [&] {
    modal = preview.isModal();
    maximised = preview.windowState().testFlag(Qt::WindowMaximized);
    preview.accept();
  });
  guard();
  preview.Exec();
  EXPECT_TRUE(modal);
  EXPECT_TRUE(maximised);

  catalog.names = {"Gone/Away"};  // its PDF cannot be created
  chooser.answer = 0;
  // The print fails inside the event loop, within the action's handler. The error must come out of
  // Exec, in the caller's hands, and not be lost in the loop.
  QTimer::singleShot(0, &preview, [&] { preview.PrintAction()->trigger(); });
  guard();
  EXPECT_THROW(preview.Exec(), ReportError);
  EXPECT_FALSE(preview.Printed());
}

TEST_F(PrintingTest, AReportPreviewedOrPrintedKeepsThePrinterChosenForIt) {
  Envelope envelope({{"000123", "王 大 明 ", "臺北市"}, {"000124", "李 四 ", "臺中市"}});
  FixedMeasurer measurer;
  chooser.answer = 2;
  PrintReport(envelope.report, printer, measurer, true);
  EXPECT_EQ(envelope.report.printerIndex, 2);
  EXPECT_EQ(opener.opened, QStringList{"Brother HL"});

  chooser.answer = 0;
  // PreviewReport creates the preview itself and returns only after it closes, so the test has to
  // find it from a timer, as the active modal window. Printing comes before accept(), which ends
  // the call.
  QTimer::singleShot(0, [] {
    auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
    if (!preview) return;
    EXPECT_EQ(preview->PageCount(), 2);
    preview->PrintAction()->trigger();
    preview->accept();
  });
  // Should the preview not be found above, it is still closed.
  QObject guard;
  // The timer is tied to guard and dies with it at the end of the test; otherwise it could fire
  // later and close a window of another test.
  QTimer::singleShot(5000, &guard, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  PreviewReport(envelope.report, printer, measurer);
  EXPECT_EQ(envelope.report.printerIndex, 0);
  EXPECT_EQ(opener.opened, (QStringList{"Brother HL", "EPSON LQ-690"}));
  // The report had no printer at first, so the dialog started on the default, 1; the preview's
  // dialog started on 2, the choice kept in the report from the first print.
  EXPECT_EQ(chooser.offered, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace rpt::test
