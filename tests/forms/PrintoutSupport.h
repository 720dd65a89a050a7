#pragma once
// What the printout tests share: the texts a page shows by element, sample
// pages kept for looking at (REPORT_SAMPLE_DIR), and the persons' table of
// a site that keeps names wide.
#include <QDir>
#include <QFile>
#include <QString>
#include <vector>

#include "SystemTables.h"
#include "report/DisplayList.h"
#include "report/PageRenderer.h"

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

}  // namespace formstest
