/*
 * Each struct builds a whole report in its constructor: paper, bands and elements, with a cursor
 * over the rows it holds. While the report is paginated the cursor moves, and the field lambdas
 * look up the row it stands on at that moment. The report points at the struct's own cursor and
 * the lambdas capture this, so a struct has to stay where it was constructed for as long as its
 * report is used. All measures are in millimetres.
 */
#pragma once

// Reports shaped like the printouts that will stand on the report pack:
// the envelope, the A4 label sheet and the ten-column petition name list,
// with the measures their layouts give.

#include <QPageSize>
#include <QString>
#include <utility>
#include <vector>

#include "ReportTestSupport.h"
#include "report/Report.h"

namespace rpt::test {

struct Household {
  QString number;
  QString name;
  QString address;
};

// 0.39 inch in millimetres.
inline constexpr double kEnvelopeMargin = 9.906;

// One household per sheet of 8.5 x 5.5 inches.
struct Envelope {
  std::vector<Household> rows;
  RowCursor cursor;
  Report report;

  Envelope(std::vector<Household> households, QString sender = "臺中市北屯區松竹路二段100號",
           QString organisation = "松濤宮")
      : rows(std::move(households)) {
    // Counted from the member, since the parameter has already been moved from.
    cursor.SetCount(static_cast<int>(rows.size()));
    report.data = &cursor;
    // 8.5 and 5.5 inches times 25.4.
    report.page.paper = Paper::Custom(215.9, 139.7);
    report.page.margins = {kEnvelopeMargin, kEnvelopeMargin, kEnvelopeMargin, kEnvelopeMargin};
    // The margins leave 139.7 - 2 x 9.906 = 119.888 mm, room for one band of 119.06 and not for a
    // second; this is what puts each household on its own sheet.
    Band& detail = report.AddBand(BandKind::Detail, 119.06, "DetailBand1");
    FontSpec kai24{"@標楷體", 24};
    detail
        .Add(Field(
            "QRDBText2", QRectF(13.23, 19.05, 17.20, 10.05), [this] { return Row().address; },
            kai24))
        .autoSize = true;
    detail
        .Add(Field(
            "QRDBText3", QRectF(154.25, 35.19, 12.70, 3.70), [this] { return Row().number; }, {},
            Align::Right))
        .autoSize = true;
    detail.Add(Label("QRLabel1", QRectF(133.35, 50.80, 34.66, 10.05), "大德 啟", {"@標楷體", 28}))
        .autoSize = true;
    detail
        .Add(Field("QRDBText1", QRectF(20.37, 51.59, 30.43, 10.05), [this] { return Row().name; },
                   {"@標楷體", 28}))
        .autoSize = true;
    detail.Add(Label("QRLabel2", QRectF(31.49, 84.40, 34.13, 8.73), sender, kai24)).autoSize = true;
    detail.Add(
        Label("QRLabel3", QRectF(31.75, 94.19, 135.73, 8.73), organisation, kai24, Align::Right));
  }
  // Valid only while the cursor stands on a row; there is no range check.
  const Household& Row() const { return rows[static_cast<size_t>(cursor.Row())]; }
};

// A4 sheets of labels, two columns of eight.
struct LabelSheet {
  std::vector<Household> rows;
  RowCursor cursor;
  Report report;

  LabelSheet(std::vector<Household> households, ColumnOrder order) : rows(std::move(households)) {
    cursor.SetCount(static_cast<int>(rows.size()));
    report.data = &cursor;
    report.page.paper = Paper::Standard(QPageSize::A4);
    report.page.columns = 2;
    report.page.columnOrder = order;
    // Eight bands take 270.96 mm of the 297 mm sheet, and a ninth would need 304.83.
    Band& detail = report.AddBand(BandKind::Detail, 33.87, "DetailBand1");
    detail
        .Add(Field("QRDBText2", QRectF(7.67, 6.61, 8.73, 5.29), [this] { return Row().address; },
                   {"@標楷體", 12}))
        .autoSize = true;
    detail
        .Add(Field("QRDBText1", QRectF(14.02, 17.20, 19.31, 6.61), [this] { return Row().name; },
                   {"@標楷體", 18}))
        .autoSize = true;
    detail.Add(Label("QRLabel1", QRectF(79.64, 17.46, 22.49, 6.61), "大德 啟", {"@標楷體", 18}))
        .autoSize = true;
    detail
        .Add(Field(
            "QRDBText3", QRectF(89.16, 24.87, 12.70, 3.70), [this] { return Row().number; }, {},
            Align::Right))
        .autoSize = true;
  }
  const Household& Row() const { return rows[static_cast<size_t>(cursor.Row())]; }
};

// The petition name list on A4 in ten columns under a centred title.
struct NameList {
  std::vector<QString> names;
  RowCursor cursor;
  Report report;

  explicit NameList(std::vector<QString> persons, QString title = "光明燈  名單")
      : names(std::move(persons)) {
    cursor.SetCount(static_cast<int>(names.size()));
    report.data = &cursor;
    report.page.paper = Paper::Standard(QPageSize::A4);
    report.page.margins = {10, 10, 10, 10};
    // 190 mm between the margins makes columns of 19 mm. Below the header 277 - 19.8 = 257.2 mm
    // remain, which hold 31 bands of 8.2 mm, so a full page carries 310 names.
    report.page.columns = 10;
    Band& header = report.AddBand(BandKind::PageHeader, 19.8, "PageHeaderBand1");
    Element& heading = header.Add(
        Label("QRDBText1", QRectF(0, 6.3, 40, 5.3), title, {"@標楷體", 14, true}, Align::Center));
    heading.autoSize = true;
    // Centres the title across the whole band; by its own 40 mm box it would stand at the left.
    heading.alignToBand = true;
    header.Add(HorizontalLine("QRShape1", 0, 19.3, 189.4));
    Band& detail = report.AddBand(BandKind::Detail, 8.2, "DetailBand1");
    detail.Add(Field("QRDBText2", QRectF(1.9, 2.4, 15.1, 3.7),
                     [this] { return names[static_cast<size_t>(cursor.Row())]; }, {"@標楷體", 10}));
    detail.Add(HorizontalLine("QRShape2", 0.3, 7.4, 17.7));
    // The two upright lines stand at 0 and 18.3, inside the 19 mm column, so neighbouring cells
    // keep a small gap.
    detail.Add(VerticalLine("QRShape3", 0, 0, 7.7));
    detail.Add(VerticalLine("QRShape4", 18.3, 0, 7.7));
  }
};

}  // namespace rpt::test
