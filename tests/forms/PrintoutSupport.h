#pragma once
// What the printout tests share: the texts a page shows by element, sample
// pages kept for looking at (REPORT_SAMPLE_DIR), the persons' table of a
// site that keeps names wide, and printers that print to PDF files.
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QString>
#include <vector>

#include "FormsTestSupport.h"
#include "SystemTables.h"
#include "report/DisplayList.h"
#include "report/PageRenderer.h"
#include "report/Printers.h"

namespace formstest {

// The text items of a page that the element printed, in print order.
inline std::vector<rpt::TextItem> TextsOf(const rpt::Page& page, const QString& source) {
  std::vector<rpt::TextItem> out;
  for (const rpt::PageItem& item : page.items.All())
    if (const auto* t = std::get_if<rpt::TextItem>(&item); t && t->source == source)
      out.push_back(*t);
  return out;
}

// With REPORT_SAMPLE_DIR set, the first page as NAME.png and the PDF as NAME.pdf there.
inline void KeepSample(const rpt::Document& document, const QString& pdf, const QString& name) {
  const QString keep = qEnvironmentVariable("REPORT_SAMPLE_DIR");
  if (keep.isEmpty() || document.pages.empty()) return;
  QDir().mkpath(keep);
  rpt::RenderPageImage(document.pages.at(0), 100).save(QDir(keep).filePath(name + ".png"));
  QFile::remove(QDir(keep).filePath(name + ".pdf"));
  QFile::copy(pdf, QDir(keep).filePath(name + ".pdf"));
}

// RE1_MAST with MEB_NA kept wide: a name outside the code page stays whole.
inline void CreateWideNamePersons(const std::string& folder) {
  systables::CreateTable(folder, {"RE1_MAST",
                                  {{"REG_NO", 'C', 11, 0},
                                   {"SEQ_NO", 'C', 2, 0},
                                   {"MEB_NA", 'W', 8, 0},
                                   {"BIR_DAY", 'C', 8, 0},
                                   {"LUN_YEAR", 'C', 4, 0},
                                   {"LUN_MON", 'C', 2, 0},
                                   {"LUN_DAY", 'C', 2, 0},
                                   {"AN_C", 'C', 1, 0},
                                   {"LUN_TIM", 'C', 1, 0}},
                                  {{"RE1_MAST", "REG_NO+SEQ_NO", true, 0, 0}}});
}

// Printers of the test's own: the dialog answers as told, each printer a PDF.
class SlipPrinters : public rpt::PrinterCatalog,
                     public rpt::PrinterChooser,
                     public rpt::PrinterOpener {
 public:
  explicit SlipPrinters(QString folder) : folder_(std::move(folder)) {}
  QStringList Names() const override { return {q("EPSON LQ-690"), q("HP LaserJet")}; }
  int DefaultIndex() const override { return 1; }
  int Choose(const QStringList&, int, QWidget*) override {
    ++asked;
    return answer;
  }
  std::unique_ptr<QPrinter> Open(const QString& name) override {
    printedOn << name;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(folder_ + QStringLiteral("/%1.pdf").arg(printedOn.size()));
    return printer;
  }

  int answer = -1;
  int asked = 0;
  QStringList printedOn;

 private:
  QString folder_;
};

}  // namespace formstest
