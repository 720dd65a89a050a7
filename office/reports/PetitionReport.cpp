// The petition lists' common part, and the name lists A and B.
#include "reports/PetitionReport.h"

#include <array>

#include "calendar/CalendarNames.h"

namespace reports {

namespace {

// The order must match the code string in CodeIndex: "1" is the first entry, and "A" has index 9,
// which is 雞.
constexpr std::array<const char*, 12> kZodiac{"鼠", "牛", "虎", "兔", "龍", "蛇",
                                              "馬", "羊", "猴", "雞", "狗", "豬"};

// "1".."9", "A".."C" -> 0..11; -1 for any other code.
int CodeIndex(const QString& code) {
  static const QString codes = QStringLiteral("123456789ABC");
  // The length is tested first because indexOf looks for substrings: "12" and an empty code would
  // both be found at 0 and pass for "1". The search minds case, so "a" gives -1.
  return code.size() == 1 ? static_cast<int>(codes.indexOf(code)) : -1;
}

}  // namespace

QString ZodiacName(const QString& code) {
  const int i = CodeIndex(code);
  return i < 0 ? code : QString::fromUtf8(kZodiac[static_cast<std::size_t>(i)]);
}

// Uses the same index as the zodiac, 0 to 11, so "1" asks for branch 0. The negative index of an
// unknown code never reaches BranchName.
QString HourName(const QString& code) {
  const int i = CodeIndex(code);
  return i < 0 ? code : QString::fromStdString(cal::BranchName(i));
}

// The cursor runs over the persons of the member list_, which therefore has to be declared before
// it.
PetitionReport::PetitionReport(PetitionList list)
    : list_(std::move(list)), cursor_(list_.persons) {}

PetitionReport::~PetitionReport() = default;

const PetitionPerson& PetitionReport::Row() const {
  return cursor_.Current();
}

// Sets what differs by paper, orientation and columns, and returns the page header band for the
// layout's title. The detail band is left to each layout, since its height and elements differ.
rpt::Band& PetitionReport::Setup(QPageSize::PageSizeId paper, rpt::Orientation orientation,
                                 int columns) {
  QuickRep1.name = QStringLiteral("QuickRep1");
  QuickRep1.page.paper = rpt::Paper::Standard(paper);
  QuickRep1.page.orientation = orientation;
  QuickRep1.page.margins = {10, 10, 10, 10};
  QuickRep1.page.columns = columns;
  QuickRep1.options = {.firstPageHeader = true, .lastPageFooter = true, .printIfEmpty = true};
  QuickRep1.data = &cursor_;
  return QuickRep1.AddBand(rpt::BandKind::PageHeader, 19.8, QStringLiteral("PageHeaderBand1"));
}

TREG_PRNTA::TREG_PRNTA(PetitionList list)
    : TREG_PRNTA(std::move(list), rpt::Orientation::Portrait, 10, 189.4) {}

// Builds both vertical name lists. With margins of 10 mm, A4 portrait leaves 190 mm, or 19 mm for
// each of 10 columns; landscape leaves 277 mm, about 19.8 mm for each of 14. Both hold the 18.3 mm
// cell drawn below, so a higher column count needs a narrower cell.
TREG_PRNTA::TREG_PRNTA(PetitionList list, rpt::Orientation orientation, int columns, double ruleMm)
    : PetitionReport(std::move(list)) {
  rpt::Band& header = Setup(QPageSize::A4, orientation, columns);
  // The title is a fixed label made from the list when the layout is built, so it does not depend
  // on the current row, unlike the name field.
  rpt::Element& title =
      header.Add(rpt::Label(QStringLiteral("QRDBText1"), QRectF(0, 6.3, 40, 5.3),
                            List().ritual + QStringLiteral("  名單"),
                            {QStringLiteral("@標楷體"), 14, true}, rpt::Align::Center));
  title.autoSize = true;
  title.alignToBand = true;
  header.Add(rpt::HorizontalLine(QStringLiteral("QRShape1"), 0, 19.3, ruleMm));

  rpt::Band& detail = QuickRep1.AddBand(rpt::BandKind::Detail, 8.2, QStringLiteral("DetailBand1"));
  detail.Add(rpt::Field(QStringLiteral("QRDBText2"), QRectF(1.9, 2.4, 15.1, 3.7),
                        [this] { return Row().MEB_NA; }, {QStringLiteral("@標楷體"), 10}));
  // The three lines draw one name's cell: a rule beneath it at 7.4 mm and sides at 0 and 18.3 mm.
  // The sides end at 7.7 mm, just past the rule and inside the band of 8.2 mm.
  detail.Add(rpt::HorizontalLine(QStringLiteral("QRShape2"), 0.3, 7.4, 17.7));
  detail.Add(rpt::VerticalLine(QStringLiteral("QRShape3"), 0, 0, 7.7));
  detail.Add(rpt::VerticalLine(QStringLiteral("QRShape4"), 18.3, 0, 7.7));
}

TREG_PRNTB::TREG_PRNTB(PetitionList list)
    : TREG_PRNTA(std::move(list), rpt::Orientation::Landscape, 14, 276.5) {}

// The date and the calendar matter only to the last layout, which is also the one made for any
// number outside 0 to 2.
std::unique_ptr<PetitionReport> MakePetitionReport(int layout, PetitionList list, QDate today,
                                                   cal::LunarCalendar& calendar) {
  switch (layout) {
    case 0:
      return std::make_unique<TREG_PRNTA>(std::move(list));
    case 1:
      return std::make_unique<TREG_PRNTB>(std::move(list));
    case 2:
      return std::make_unique<TREG_PRNTC>(std::move(list));
    default:
      return std::make_unique<TREG_PRNTD>(std::move(list), today, calendar);
  }
}

}  // namespace reports
