// The paginator's display list, measured with a fixed-width measurer: no
// fonts needed. The reports are shaped like the printouts that use them.

#include <gtest/gtest.h>

#include <QPageSize>
#include <functional>
#include <vector>

#include "ReportTestSupport.h"
#include "SampleLayouts.h"
#include "report/Paginator.h"
#include "report/PrintFonts.h"
#include "report/Report.h"
#include "report/ReportError.h"

namespace rpt::test {
namespace {

// Two rows make two pages, as one envelope fills a page. Positions in the layout are relative to
// the margins, while boxes in the document are measured from the corner of the paper, hence
// kEnvelopeMargin in each expectation.
TEST(PaginatorTest, EnvelopeElementsStandInMillimetresFromThePaperCorner) {
  Envelope envelope(
      {{"000123", "王 小 明 ", "臺北市中正區重慶南路一段122號"}, {"000124", "李 四 ", "Rue 5"}});
  FixedMeasurer measurer;
  Document document = Paginate(envelope.report, measurer);

  ASSERT_EQ(document.pages.size(), 2u);
  const Page& page = document.pages[0];
  EXPECT_EQ(page.number, 1);
  EXPECT_NEAR(page.sizeMm.width(), 215.9, 1e-9);
  EXPECT_NEAR(page.sizeMm.height(), 139.7, 1e-9);

  auto address = Texts(page, "QRDBText2");
  ASSERT_EQ(address.size(), 1u);
  // One em of 24 points in millimetres, at 72 points to the inch: about 8.47 mm. The measurer
  // gives a full-width character one em and a half-width one half an em, so the address is 14.5 em
  // or about 122.8 mm wide.
  const double em24 = 24 * 25.4 / 72;
  // 13 full-width and 3 half-width characters: the box grows to the right.
  ExpectBox(address[0]->box, QRectF(kEnvelopeMargin + 13.23, kEnvelopeMargin + 19.05,
                                    13 * em24 + 3 * em24 / 2, 10.05));
  EXPECT_EQ(address[0]->style, (TextStyle{kKaiFamily, 24, false, true, Align::Left}));

  // Right-aligned and auto-sized: the right edge stays.
  auto number = Texts(page, "QRDBText3");
  ASSERT_EQ(number.size(), 1u);
  EXPECT_EQ(number[0]->text, "000123");
  // The layout box ends at 154.25 + 12.70 = 166.95 mm from the margin. Six digits at 10 points
  // need only about 10.58 mm, so the left edge moves to the right and the right edge stays.
  EXPECT_NEAR(number[0]->box.right(), kEnvelopeMargin + 154.25 + 12.70, 1e-9);
  EXPECT_NEAR(number[0]->box.width(), 6 * 10 * 25.4 / 72 / 2, 1e-9);
  EXPECT_EQ(number[0]->style.family, kMingFamily);
  EXPECT_FALSE(number[0]->style.vertical);

  // A fixed box keeps its size; the text is aligned within it when drawn.
  auto organisation = Texts(page, "QRLabel3");
  ASSERT_EQ(organisation.size(), 1u);
  ExpectBox(organisation[0]->box,
            QRectF(kEnvelopeMargin + 31.75, kEnvelopeMargin + 94.19, 135.73, 8.73));
  EXPECT_EQ(organisation[0]->style.align, Align::Right);

  EXPECT_EQ(TextsOf(page, "QRDBText1"), QStringList{"王 小 明 "});
  // The second page takes its fields from the second row, while the fixed label is printed again
  // unchanged.
  EXPECT_EQ(TextsOf(document.pages[1], "QRDBText1"), QStringList{"李 四 "});
  EXPECT_EQ(TextsOf(document.pages[1], "QRLabel1"), QStringList{"大德 啟"});
  EXPECT_EQ(document.pages[1].number, 2);
}

TEST(PaginatorTest, ABandHookSetsTheSizeOfItsRowAndTheSizeStays) {
  Envelope envelope({{"1", "甲 ", "短"},
                     {"2", "乙 ", "長長長長長長長長長長長長長長長長長長長長長"},
                     {"3", "丙 ", "短"},
                     {"4", "丁 ", "短"}});
  // Sets the size on the first two rows only, as a hook that forgets to.
  envelope.report.Find("DetailBand1").beforePrint = [&](Band& band, bool&) {
    // The hook changes the element of the layout itself and not a copy made for one print. Row 0
    // sets 24, row 1 sets 18 for its address of more than 20 characters, and rows 2 and 3 set
    // nothing, so they print with the 18 left behind.
    if (envelope.cursor.Row() < 2)
      band.Find("QRDBText2").font.pointSize = envelope.Row().address.size() > 20 ? 18 : 24;
  };
  FixedMeasurer measurer;
  Document document = Paginate(envelope.report, measurer);

  std::vector<double> sizes;
  for (const Page& page : document.pages)
    sizes.push_back(Texts(page, "QRDBText2")[0]->style.pointSize);
  EXPECT_EQ(sizes, (std::vector<double>{24, 18, 18, 18}));
}

// A report without a cursor must behave just like one whose cursor has no rows. If a page is
// wanted, it carries the page header but no detail band, since there is no row its fields could
// read.
TEST(PaginatorTest, AnEmptyReportPrintsOnePageOrNoneAsItsOptionSays) {
  for (bool printIfEmpty : {true, false}) {
    SCOPED_TRACE(printIfEmpty);
    for (bool withCursor : {true, false}) {
      Envelope envelope({});
      envelope.report.options.printIfEmpty = printIfEmpty;
      if (!withCursor) envelope.report.data = nullptr;
      envelope.report.AddBand(BandKind::PageHeader, 10, "PageHeaderBand1")
          .Add(Label("Title", QRectF(0, 0, 50, 5), "名單"));
      FixedMeasurer measurer;
      Document document = Paginate(envelope.report, measurer);
      ASSERT_EQ(document.pages.size(), printIfEmpty ? 1u : 0u);
      if (printIfEmpty) {
        EXPECT_EQ(TextsOf(document.pages[0], "Title"), QStringList{"名單"});
        EXPECT_TRUE(Texts(document.pages[0], "QRDBText2").empty());
      }
    }
  }
}

// The second value of each row is its own index, so a printed label can be traced back to the row
// it came from.
std::vector<Household> Numbered(int count) {
  std::vector<Household> rows;
  for (int i = 0; i < count; ++i) rows.push_back({"0", QString::number(i), "地"});
  return rows;
}

// A sheet holds two columns of eight labels. Going down first, row 8 opens the second column;
// going across first, row 1 already does, and row 2 starts the second line. Row 16 begins a new
// sheet in both orders.
TEST(PaginatorTest, LabelsFillTheColumnsInTheReportsOrder) {
  struct Case {
    ColumnOrder order;
    int row;
    int page;
    int column;
    int slot;
  };
  const Case cases[] = {
      {ColumnOrder::DownThenAcross, 0, 1, 0, 0},  {ColumnOrder::DownThenAcross, 7, 1, 0, 7},
      {ColumnOrder::DownThenAcross, 8, 1, 1, 0},  {ColumnOrder::DownThenAcross, 15, 1, 1, 7},
      {ColumnOrder::DownThenAcross, 16, 2, 0, 0}, {ColumnOrder::AcrossThenDown, 0, 1, 0, 0},
      {ColumnOrder::AcrossThenDown, 1, 1, 1, 0},  {ColumnOrder::AcrossThenDown, 2, 1, 0, 1},
      {ColumnOrder::AcrossThenDown, 15, 1, 1, 7}, {ColumnOrder::AcrossThenDown, 16, 2, 0, 0},
  };
  FixedMeasurer measurer;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << static_cast<int>(c.order) << " row " << c.row);
    // Each case builds its own sheet, as the order is fixed when it is built and paginating moves
    // its cursor.
    LabelSheet sheet(Numbered(17), c.order);
    Document document = Paginate(sheet.report, measurer);
    ASSERT_EQ(document.pages.size(), 2u);  // seventeen labels need two sheets
    EXPECT_EQ(Texts(document.pages[0], "QRDBText1").size(), 16u);
    const Page& page = document.pages[static_cast<size_t>(c.page - 1)];
    std::shared_ptr<const TextItem> found;
    for (const auto& item : Texts(page, "QRDBText1"))
      if (item->text == QString::number(c.row)) found = item;
    ASSERT_NE(found, nullptr);
    // Columns are 105 mm apart and slots 33.87 mm; 14.02 and 17.20 are the place of the text
    // within a label. Row 15 in column 1, slot 7 is thus expected at 119.02 and 254.29 mm.
    EXPECT_NEAR(found->box.left(), c.column * 105.0 + 14.02, 1e-9);
    EXPECT_NEAR(found->box.top(), c.slot * 33.87 + 17.20, 1e-9);
  }
}

TEST(PaginatorTest, TenColumnNameListRepeatsItsHeadersAndFillsEveryColumn) {
  std::vector<QString> persons;
  // One person more than the 310 that ten columns of 31 rows can hold, to force a second page.
  for (int i = 0; i < 311; ++i) persons.push_back(QString::number(i));
  NameList list(persons);
  list.report.AddBand(BandKind::ColumnHeader, 2, "ColumnHeaderBand1")
      .Add(Label("ColumnTitle", QRectF(0, 0, 10, 2), "欄"));
  FixedMeasurer measurer;
  Document document = Paginate(list.report, measurer);

  // 297 - 20 margins - 19.8 header - 2 column header = 255.2: 31 rows of 8.2.
  ASSERT_EQ(document.pages.size(), 2u);
  const Page& first = document.pages[0];
  EXPECT_EQ(Texts(first, "QRDBText2").size(), 310u);
  EXPECT_EQ(TextsOf(document.pages[1], "QRDBText2"), QStringList{"310"});
  // The column header is printed once above every column, not once per page.
  EXPECT_EQ(Texts(first, "ColumnTitle").size(), 10u);
  for (const Page& page : document.pages) {
    auto title = Texts(page, "QRDBText1");
    ASSERT_EQ(title.size(), 1u);
    // The title is centred on the paper, 210 mm wide, and not on its own column.
    EXPECT_NEAR(title[0]->box.center().x(), 105, 1e-9);
    EXPECT_NEAR(title[0]->box.top(), 16.3, 1e-9);
    EXPECT_EQ(title[0]->style, (TextStyle{kKaiFamily, 14, true, true, Align::Center}));
    ExpectBox(Shapes(page, "QRShape1").at(0)->box, QRectF(10, 29.3, 189.4, kDefaultPenMm));
  }
  // Rows start below the top margin, the page header and the column header, at 31.8 mm.
  const double columnTop = 10 + 19.8 + 2;
  auto names = Texts(first, "QRDBText2");
  ExpectBox(names[0]->box, QRectF(10 + 1.9, columnTop + 2.4, 15.1, 3.7));
  // Names run down the first column before the second begins. Index 30 is the last row of column
  // 0, 31 the first of column 1, 19 mm further right, and 309 the last row of column 9.
  ExpectBox(names[30]->box, QRectF(10 + 1.9, columnTop + 30 * 8.2 + 2.4, 15.1, 3.7));
  ExpectBox(names[31]->box, QRectF(10 + 19 + 1.9, columnTop + 2.4, 15.1, 3.7));
  ExpectBox(names[309]->box, QRectF(10 + 9 * 19 + 1.9, columnTop + 30 * 8.2 + 2.4, 15.1, 3.7));
  EXPECT_EQ(Shapes(first, "QRShape4").size(), 310u);
  ExpectBox(Shapes(first, "QRShape4")[31]->box, QRectF(10 + 19 + 18.3, columnTop, 0.2, 7.7));
}

// Receipts: the persons of a registration share a page; the page header
// shows the registration of the row it starts with.
struct Receipts {
  // One entry per row of the report: the registration that person belongs to. Persons of the same
  // registration have to stand next to each other, because a group ends wherever the key changes.
  std::vector<QString> registrationOfPerson;
  RowCursor cursor;
  Report report;
  QString located;  // what the header hook found for the page

  // The report keeps a pointer to the cursor, and its hooks capture this object. It therefore has
  // to stay where it was built for as long as the report is used.
  explicit Receipts(std::vector<QString> persons) : registrationOfPerson(std::move(persons)) {
    cursor.SetCount(static_cast<int>(registrationOfPerson.size()));
    report.data = &cursor;
    report.page.paper = Paper::Standard(QPageSize::A5);
    report.page.margins = {9.91, 9.91, 9.91, 9.91};
    Band& group = report.AddBand(BandKind::Group, 6.9, "QRGroup1");
    group.groupKey = [this] { return Registration(); };
    group.forceNewPage = true;
    // The group band is there only for its page break. With its height set to 0 just before
    // printing, it takes none of the 6.9 mm from the rows.
    group.beforePrint = [](Band& band, bool&) { band.heightMm = 0; };
    Band& header = report.AddBand(BandKind::PageHeader, 31.2, "PageHeaderBand1");
    // Runs when a page begins, while the cursor stands on the first row of that page. The value is
    // kept for the whole page.
    header.beforePrint = [this](Band&, bool&) { located = Registration(); };
    header.Add(Field("QRDBText1", QRectF(0, 2.1, 40, 8), [this] { return located; }));
    report.AddBand(BandKind::ColumnHeader, 4.0, "ColumnHeaderBand1");
    Band& detail = report.AddBand(BandKind::Detail, 8.5, "DetailBand1");
    detail.Add(HorizontalLine("QRShape2", 4.0, 0.5, 124.1));
    detail.Add(Field("QRDBText4", QRectF(5.3, 1.6, 20.4, 5),
                     [this] { return QString::number(cursor.Row()); }));
    // The footer prints the kept value and does not ask the cursor, so it agrees with the header
    // of its page whichever row the cursor has reached by then.
    report.AddBand(BandKind::PageFooter, 41.5, "PageFooterBand1")
        .Add(Field("QRDBText13", QRectF(5.6, 27.5, 39.2, 4), [this] { return located; }));
  }
  // The index is not checked, so the cursor must stand on a row when a hook calls this.
  QString Registration() const { return registrationOfPerson[static_cast<size_t>(cursor.Row())]; }
};

TEST(PaginatorTest, EachRegistrationStartsAPageAndLongOnesContinueUnderTheSameHeader) {
  // A5: 210 - 19.82 margins - 31.2 header - 4 column header - 41.5 footer
  // leaves 113.48 mm, thirteen rows of 8.5.
  std::vector<QString> persons(15, "1130301001");
  persons.push_back("1130301002");
  persons.insert(persons.end(), 3, "1130302001");
  Receipts receipts(persons);
  FixedMeasurer measurer;
  Document document = Paginate(receipts.report, measurer);

  ASSERT_EQ(document.pages.size(), 4u);
  // The first registration appears twice because its second page repeats the header, although no
  // new group began there.
  const QStringList headers{"1130301001", "1130301001", "1130301002", "1130302001"};
  const std::vector<size_t> rowsPerPage{13, 2, 1, 3};
  for (size_t p = 0; p < document.pages.size(); ++p) {
    SCOPED_TRACE(p);
    const Page& page = document.pages[p];
    EXPECT_EQ(TextsOf(page, "QRDBText1"), QStringList{headers[p]});
    EXPECT_EQ(TextsOf(page, "QRDBText13"), QStringList{headers[p]});
    EXPECT_EQ(Texts(page, "QRDBText4").size(), rowsPerPage[p]);
    // The first person of every page stands right under the headers: the
    // group band took no height.
    EXPECT_NEAR(Texts(page, "QRDBText4")[0]->box.top(), 9.91 + 31.2 + 4.0 + 1.6, 1e-9);
    // The footer stands at the foot of the paper, 210 mm high, even on the page with a single row;
    // it does not follow directly after the last row.
    EXPECT_NEAR(Texts(page, "QRDBText13")[0]->box.top(), 210 - 9.91 - 41.5 + 27.5, 1e-9);
  }
}

// From the second row to the third only the outer key changes, from x to y, while the inner key
// stays 2. The inner band is printed again nevertheless, which gives the second "2". The last row
// changes neither key and prints no group band.
TEST(PaginatorTest, AChangeOfTheOuterGroupStartsTheInnerGroupAgain) {
  const std::vector<std::pair<QString, QString>> rows{
      {"x", "1"}, {"x", "2"}, {"y", "2"}, {"y", "2"}};
  RowCursor cursor(static_cast<int>(rows.size()));
  Report report;
  report.data = &cursor;
  auto row = [&] { return rows[static_cast<size_t>(cursor.Row())]; };
  // The group added first is the outer one. Added the other way round, each change of the number
  // would start the letter group again, and x would be printed twice.
  Band& outer = report.AddBand(BandKind::Group, 5, "Outer");
  outer.groupKey = [&] { return row().first; };
  outer.Add(Field("OuterKey", QRectF(0, 0, 10, 5), [&] { return row().first; }));
  Band& inner = report.AddBand(BandKind::Group, 5, "Inner");
  inner.groupKey = [&] { return row().second; };
  inner.Add(Field("InnerKey", QRectF(0, 0, 10, 5), [&] { return row().second; }));
  report.AddBand(BandKind::Detail, 5, "Detail");

  FixedMeasurer measurer;
  Document document = Paginate(report, measurer);
  ASSERT_EQ(document.pages.size(), 1u);
  EXPECT_EQ(TextsOf(document.pages[0], "OuterKey"), (QStringList{"x", "y"}));
  EXPECT_EQ(TextsOf(document.pages[0], "InnerKey"), (QStringList{"1", "2", "2"}));
}

// Registration forms: a household per page, its members in sub-detail rows.
struct RegistrationForms {
  // The members of the household the report stands on, as a detail
  // dataset follows its master.
  struct MemberCursor : RowCursor {
    // Refers to the owner because the number of members depends on the household its cursor stands
    // on at the moment.
    RegistrationForms& forms;
    explicit MemberCursor(RegistrationForms& owner) : forms(owner) {}
    // Runs each time the sub-detail starts. The count has to be set before the base class looks
    // for a first row, otherwise the count of the previous household would still apply. A count of
    // 0 leaves nothing to print.
    bool First() override {
      SetCount(forms.membersOfHousehold[static_cast<size_t>(forms.households.Row())]);
      return RowCursor::First();
    }
  };

  // The number of members per household; its length is also the number of households.
  std::vector<int> membersOfHousehold;
  RowCursor households;
  // Only the reference is stored while the object is being built; it is first used when the report
  // is paginated.
  MemberCursor members{*this};
  Report report;
  bool twoOfferings = true;

  explicit RegistrationForms(std::vector<int> counts) : membersOfHousehold(std::move(counts)) {
    households.SetCount(static_cast<int>(membersOfHousehold.size()));
    report.data = &households;
    report.page.paper = Paper::Standard(QPageSize::A4);
    Band& group = report.AddBand(BandKind::Group, 6.9, "QRGroup1");
    // The row number is the key, so every household differs from the one before it and gets a page
    // of its own.
    group.groupKey = [this] { return QString::number(households.Row()); };
    group.forceNewPage = true;
    group.beforePrint = [](Band& band, bool&) { band.heightMm = 0; };
    report.AddBand(BandKind::Detail, 132.3, "DetailBand1")
        .Add(Field("QRDBText3", QRectF(28.3, 120.4, 20, 4),
                   [this] { return QString("H%1").arg(households.Row()); }));
    Band& sub = report.AddBand(BandKind::SubDetail, 6.9, "QRSubDetail1");
    // The sub-detail walks its own cursor, while the report's cursor stays on the household.
    sub.cursor = &members;
    sub.Add(Frame("QRShape13", QRectF(17.5, 1.3, 4.2, 4.0)));
    sub.Add(Frame("QRShape14", QRectF(32.3, 1.3, 4.2, 4.0)));
    sub.Add(Field("QRDBText5", QRectF(45.8, 1.9, 20, 4),
                  [this] { return QString("H%1M%2").arg(households.Row()).arg(members.Row()); }));
    // Sets the flag at every print, in both directions, since a change made by a hook stays in the
    // layout.
    sub.beforePrint = [this](Band& band, bool&) { band.Find("QRShape14").enabled = twoOfferings; };
    report.AddBand(BandKind::PageFooter, 20.4, "PageFooterBand1")
        .Add(Label("QRLabel21", QRectF(103.2, 2.6, 5, 4), "人"))
        .onPrint = [this](Element&, QString& value) {
      // Emptying the value removes the element from the page altogether; no empty text item is
      // left behind.
      if (!twoOfferings) value.clear();
    };
  }
};

TEST(PaginatorTest, MembersFollowTheirHouseholdAndAHouseholdWithoutMembersKeepsItsPage) {
  for (bool twoOfferings : {true, false}) {
    SCOPED_TRACE(twoOfferings);
    RegistrationForms forms({2, 0, 1});
    forms.twoOfferings = twoOfferings;
    FixedMeasurer measurer;
    Document document = Paginate(forms.report, measurer);
    ASSERT_EQ(document.pages.size(), 3u);
    EXPECT_EQ(TextsOf(document.pages[0], "QRDBText5"), (QStringList{"H0M0", "H0M1"}));
    EXPECT_EQ(TextsOf(document.pages[1], "QRDBText3"), QStringList{"H1"});
    // The second household has no members. Its detail band still prints on its own page, and only
    // the sub-detail rows are missing.
    EXPECT_TRUE(Texts(document.pages[1], "QRDBText5").empty());
    EXPECT_EQ(TextsOf(document.pages[2], "QRDBText5"), QStringList{"H2M0"});

    auto memberRows = Texts(document.pages[0], "QRDBText5");
    // Members follow directly below the detail band of 132.3 mm: the first text stands at 134.2 mm
    // and the second 6.9 mm lower at 141.1 mm. The group band adds nothing to either.
    EXPECT_NEAR(memberRows[0]->box.top(), 132.3 + 1.9, 1e-9);
    EXPECT_NEAR(memberRows[1]->box.top(), 132.3 + 6.9 + 1.9, 1e-9);
    ExpectBox(Shapes(document.pages[0], "QRShape13")[0]->box, QRectF(17.5, 132.3 + 1.3, 4.2, 4.0));
    // One offering: the second tick box and the second "人" are left out.
    EXPECT_EQ(Shapes(document.pages[0], "QRShape13").size(), 2u);
    EXPECT_EQ(Shapes(document.pages[0], "QRShape14").size(), twoOfferings ? 2u : 0u);
    EXPECT_EQ(Texts(document.pages[0], "QRLabel21").size(), twoOfferings ? 1u : 0u);
  }
}

TEST(PaginatorTest, AHiddenBandTakesNoRoomAndAHiddenElementOnlyItsOwnRow) {
  RowCursor cursor(4);
  Report report;
  report.data = &cursor;
  Band& detail = report.AddBand(BandKind::Detail, 10, "Detail");
  detail.Add(Field("Row", QRectF(0, 0, 10, 5), [&] { return QString::number(cursor.Row()); }));
  detail.Add(Field("Note", QRectF(20, 0, 10, 5), [&] { return QString("n"); })).onPrint =
      [&](Element&, QString& value) {
        // The Note of row 2 is emptied, while the Row element in the same band still prints.
        if (cursor.Row() == 2) value.clear();
      };
  // A band that is refused here is skipped with all its elements. The flag is given for each row,
  // so row 1 does not affect those after it.
  detail.beforePrint = [&](Band&, bool& print) { print = cursor.Row() != 1; };

  FixedMeasurer measurer;
  Document document = Paginate(report, measurer);
  ASSERT_EQ(document.pages.size(), 1u);
  auto rows = Texts(document.pages[0], "Row");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(TextsOf(document.pages[0], "Row"), (QStringList{"0", "2", "3"}));
  // Row 2 is the second one printed and stands at 10 mm, the place row 1 would have had.
  EXPECT_NEAR(rows[1]->box.top(), 10, 1e-9);
  EXPECT_NEAR(rows[2]->box.top(), 20, 1e-9);
  // Four rows less the hidden band of row 1 and the emptied text of row 2 leave two notes.
  EXPECT_EQ(Texts(document.pages[0], "Note").size(), 2u);
}

// Prints of a band share what stays the same; what hooks change shows in
// the print they changed, and stays for the later ones, across pages.
TEST(PaginatorTest, ElementsChangedByHooksPrintAsTheyStoodAtEachPrint) {
  RowCursor cursor(7);
  Report report;
  report.data = &cursor;
  report.page.paper = Paper::Custom(100, 50);
  Band& detail = report.AddBand(BandKind::Detail, 10, "Detail");
  // The hook changes this element through the reference long after the next Add(), so adding
  // elements to a band must not move the earlier ones.
  Element& row =
      detail.Add(Field("Row", QRectF(0, 0, 10, 5), [&] { return QString::number(cursor.Row()); }));
  Element& mark = detail.Add(HorizontalLine("Mark", 0, 6, 5));
  detail.beforePrint = [&](Band&, bool&) {
    const int r = cursor.Row();
    // Both settings of the mark are renewed for every row: it is off on rows 2 and 5 and stands at
    // 20 mm on rows 1 and 4.
    mark.enabled = r % 3 != 2;
    mark.box.moveLeft(r % 3 == 1 ? 20 : 0);
    // Set once and not taken back: rows 4, 5 and 6 are 30 mm wide, the last two of them on the
    // second page. Rows printed earlier must keep their 10 mm, so a finished item may not share a
    // box that changes later.
    if (r == 4) row.box.setWidth(30);
  };

  FixedMeasurer measurer;
  Document document = Paginate(report, measurer);
  ASSERT_EQ(document.pages.size(), 2u);  // five rows of 10 mm a page
  // Collected over both pages, so that index i is the row of the report.
  std::vector<std::shared_ptr<const TextItem>> rows;
  std::vector<std::shared_ptr<const ShapeItem>> marks;
  for (const Page& page : document.pages) {
    for (const auto& t : Texts(page, "Row")) rows.push_back(t);
    for (const auto& m : Shapes(page, "Mark")) marks.push_back(m);
  }
  ASSERT_EQ(rows.size(), 7u);
  ASSERT_EQ(marks.size(), 5u);  // none on rows 2 and 5
  // The rows that have a mark, in order; marks[k] belongs to row marked[k].
  const int marked[] = {0, 1, 3, 4, 6};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->text, QString::number(i));
    // Five rows fit on a page, so row 5 starts again at the top of the second one.
    ExpectBox(rows[i]->box, QRectF(0, (i % 5) * 10, i >= 4 ? 30 : 10, 5));
  }
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(marked[k]);
    const int r = marked[k];
    ExpectBox(marks[k]->box, QRectF(r % 3 == 1 ? 20 : 0, (r % 5) * 10 + 6, 5, kDefaultPenMm));
  }
}

// The options of the report and the flags of a band limit headers and footers separately; each
// case sets one of them and leaves the rest as they are. The last page must be recognised for the
// footer, so the page lists are checked through to the third page.
TEST(PaginatorTest, PageHeadersAndFootersFollowTheirOptions) {
  struct Case {
    const char* name;
    std::function<void(Report&)> set;
    std::vector<int> headerPages;
    std::vector<int> footerPages;
  };
  const Case cases[] = {
      {"every page", [](Report&) {}, {1, 2, 3}, {1, 2, 3}},
      {"no first header", [](Report& r) { r.options.firstPageHeader = false; }, {2, 3}, {1, 2, 3}},
      {"no last footer", [](Report& r) { r.options.lastPageFooter = false; }, {1, 2, 3}, {1, 2}},
      {"header on the first page only",
       [](Report& r) { r.Find("Header").onlyFirstPage = true; },
       {1},
       {1, 2, 3}},
      {"footer on the last page only",
       [](Report& r) { r.Find("Footer").onlyLastPage = true; },
       {1, 2, 3},
       {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowCursor cursor(3);
    Report report;
    report.data = &cursor;
    report.page.paper = Paper::Standard(QPageSize::A5);
    // Unequal margins at top and bottom show which of them is used for the footer.
    report.page.margins = {5, 7, 5, 11};
    report.AddBand(BandKind::PageHeader, 20, "Header").Add(Label("H", QRectF(0, 1, 5, 5), "頁首"));
    // Between margins, header and footer 142 mm remain, less than the band needs. Even without
    // header or footer there is no room for two rows of 150 mm, so every case has three pages.
    report.AddBand(BandKind::Detail, 150, "Detail");  // one row a page
    report.AddBand(BandKind::PageFooter, 30, "Footer").Add(Label("F", QRectF(0, 2, 5, 5), "頁尾"));
    // Applied after the bands exist, because Find() throws for a name it does not know.
    c.set(report);
    FixedMeasurer measurer;
    Document document = Paginate(report, measurer);
    ASSERT_EQ(document.pages.size(), 3u);
    std::vector<int> headers;
    std::vector<int> footers;
    for (const Page& page : document.pages) {
      if (!Texts(page, "H").empty()) headers.push_back(page.number);
      for (const auto& footer : Texts(page, "F")) {
        footers.push_back(page.number);
        // Counted up from the lower edge: 210 less the margin of 11 and the footer of 30, plus 2
        // within the band, which is 171 mm.
        EXPECT_NEAR(footer->box.top(), 210 - 11 - 30 + 2, 1e-9);  // at the foot of the page
      }
    }
    EXPECT_EQ(headers, c.headerPages);
    EXPECT_EQ(footers, c.footerPages);
  }
}

// A row that fits on no page must still be printed, once, and the paginator has to go on to the
// next row instead of starting new pages for ever. Three pages for three rows also show that no
// blank page is put in front.
TEST(PaginatorTest, ABandTallerThanThePagePrintsOnAPageOfItsOwn) {
  RowCursor cursor(3);
  Report report;
  report.data = &cursor;
  report.AddBand(BandKind::Detail, 400, "Detail").Add(Label("X", QRectF(0, 0, 5, 5), "x"));
  FixedMeasurer measurer;
  Document document = Paginate(report, measurer);
  ASSERT_EQ(document.pages.size(), 3u);
  for (const Page& page : document.pages) EXPECT_EQ(Texts(page, "X").size(), 1u);
}

// Each case spoils a report that could otherwise be printed, with one row and one detail band, so
// the refusal comes from that single change.
TEST(PaginatorTest, ALayoutThatCannotPrintIsRefused) {
  struct Case {
    const char* name;
    std::function<void(Report&)> spoil;
  };
  const Case cases[] = {
      {"two detail bands", [](Report& r) { r.AddBand(BandKind::Detail, 5, "Again"); }},
      {"two page footers",
       [](Report& r) {
         // The basic report has no footer, so both are added here.
         r.AddBand(BandKind::PageFooter, 5);
         r.AddBand(BandKind::PageFooter, 5);
       }},
      {"group without key", [](Report& r) { r.AddBand(BandKind::Group, 5, "G"); }},
      {"sub-detail without rows", [](Report& r) { r.AddBand(BandKind::SubDetail, 5, "S"); }},
      {"negative height", [](Report& r) { r.Find("Detail").heightMm = -1; }},
      {"no columns", [](Report& r) { r.page.columns = 0; }},
      {"columns wider than the page",
       [](Report& r) {
         // Three columns have two gaps between them, 240 mm in all, more than the page is wide.
         r.page.columns = 3;
         r.page.columnSpaceMm = 120;
       }},
      {"margins beyond the page",
       [](Report& r) {
         // The upper and lower margins take 300 mm together and leave no height for a band.
         r.page.margins = {0, 150, 0, 150};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowCursor cursor(1);
    Report report;
    report.data = &cursor;
    report.AddBand(BandKind::Detail, 5, "Detail");
    // Outside the expectation on purpose: building such a layout must not throw, as it is only
    // checked when it is paginated.
    c.spoil(report);
    FixedMeasurer measurer;
    EXPECT_THROW(Paginate(report, measurer), ReportError);
  }
}

// A missing name raises an error and does not give a null result, so hooks may use what Find()
// returns without testing it.
TEST(PaginatorTest, HooksFindTheirBandsAndElementsByNameOrSayWhatIsMissing) {
  Envelope envelope({{"1", "甲", "地"}});
  EXPECT_EQ(envelope.report.Find("DetailBand1").Find("QRLabel1").text, "大德 啟");
  EXPECT_THROW(envelope.report.Find("PageFooterBand1"), ReportError);
  EXPECT_THROW(envelope.report.Find("DetailBand1").Find("QRLabel9"), ReportError);
}

}  // namespace
}  // namespace rpt::test
