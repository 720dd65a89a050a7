/*
 * These helpers give report tests a data source, a ruler and ways to look into a finished page. A
 * RowCursor is handed to a report as its data, and the report's fields read their values by its
 * Row(). FixedMeasurer stands in for font metrics, so expected widths can be worked out by hand.
 * Texts and Shapes then pick one element's items from a page for checks such as ExpectBox, while
 * RunTool fetches what an outside program prints.
 */
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "report/DisplayList.h"
#include "report/ReportCursor.h"
#include "report/TextMeasurer.h"
#include "report/VerticalText.h"

namespace rpt::test {

// Rows 0 .. count-1; the layouts under test read their values by Row().
class RowCursor : public ReportCursor {
 public:
  explicit RowCursor(int count = 0) : count_(count) {}
  void SetCount(int count) { count_ = count; }
  bool First() override {
    row_ = 0;
    return row_ < count_;
  }
  // Steps first, then tests: after the last row Row() equals the count, which is no longer a valid
  // index.
  bool Next() override { return ++row_ < count_; }
  int Row() const { return row_; }

 private:
  int count_;
  int row_ = 0;
};

// Full-width characters one em wide, half-width ones half: the shape of
// the real faces, without fonts.
class FixedMeasurer : public TextMeasurer {
 public:
  double WidthMm(const QString& text, const TextStyle& style) const override {
    // Points to millimetres: 12 pt gives an em of 4.233 mm, so "王1" measures 6.35 mm. toUcs4 makes
    // a surrogate pair count once.
    double em = style.pointSize * 25.4 / 72;
    double width = 0;
    for (char32_t c : text.toUcs4()) width += IsFullWidth(c) ? em : em / 2;
    return width;
  }
};

// A page's items of one element as they stand on the page.
inline std::vector<std::shared_ptr<const TextItem>> Texts(const Page& page, const QString& source) {
  std::vector<std::shared_ptr<const TextItem>> found;
  for (PageItem& item : page.items.All())
    if (auto* text = std::get_if<TextItem>(&item); text && text->source == source)
      found.push_back(std::make_shared<const TextItem>(std::move(*text)));
  return found;
}

inline std::vector<std::shared_ptr<const ShapeItem>> Shapes(const Page& page,
                                                            const QString& source) {
  std::vector<std::shared_ptr<const ShapeItem>> found;
  for (PageItem& item : page.items.All())
    if (auto* shape = std::get_if<ShapeItem>(&item); shape && shape->source == source)
      found.push_back(std::make_shared<const ShapeItem>(std::move(*shape)));
  return found;
}

inline QStringList TextsOf(const Page& page, const QString& source) {
  QStringList texts;
  for (const auto& item : Texts(page, source)) texts << item->text;
  return texts;
}

inline void ExpectBox(const QRectF& actual, const QRectF& expected, double tolerance = 1e-6) {
  EXPECT_NEAR(actual.left(), expected.left(), tolerance);
  EXPECT_NEAR(actual.top(), expected.top(), tolerance);
  EXPECT_NEAR(actual.width(), expected.width(), tolerance);
  EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// Runs a command-line tool to its end; its standard output.
inline QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // waitForFinished is also false when the program never started or ran past 30 seconds.
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    // The failure is not fatal: the calling test goes on with a null string.
    ADD_FAILURE() << program.toStdString() << " failed: " << process.errorString().toStdString()
                  << " " << process.readAllStandardError().toStdString();
    return QString();
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace rpt::test
