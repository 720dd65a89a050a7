// The registration forms' common part: a page per household, a row per
// member, the offerings' heads, boxes and totals.
#include "reports/RegistrationForm.h"

#include <QPainter>

#include "report/BarcodePicture.h"
#include "reports/FormParts.h"
#include "reports/PetitionReport.h"

namespace reports {

// The two cursors are nested: the members' count is taken from the household that rows_ stands on
// when it is asked for, so it changes from page to page.
RegistrationForm::RegistrationForm(std::vector<FormHousehold> households, FormTexts texts,
                                   QDate today)
    : households_(std::move(households)),
      texts_(std::move(texts)),
      today_(today),
      rows_([this] { return households_.size(); }),
      members_([this] { return households_[rows_.Row()].members.size(); }) {}

RegistrationForm::~RegistrationForm() = default;

const FormHousehold& RegistrationForm::Household() const {
  return households_[rows_.Row()];
}

// Needs both cursors on existing rows, as neither index is checked; a household without members
// has no valid member to return.
const SlipPerson& RegistrationForm::Member() const {
  return Household().members[members_.Row()];
}

// Prepares the page and the group band only. The layouts add their other bands themselves, with
// AddMembers for the members' lines.
void RegistrationForm::Setup(rpt::Paper paper, rpt::Margins margins) {
  QuickRep1.name = QStringLiteral("QuickRep1");
  QuickRep1.page.paper = paper;
  QuickRep1.page.margins = margins;
  QuickRep1.options = {.firstPageHeader = true, .lastPageFooter = true, .printIfEmpty = false};
  QuickRep1.font = {QStringLiteral("新細明體"), 10};
  QuickRep1.data = &rows_;
  // Every household on a page of its own; the band itself prints nothing.
  rpt::Band& group = QuickRep1.AddBand(rpt::BandKind::Group, 0, QStringLiteral("QRGroup1"));
  // The key is read from the current household each time, so a new FLO_NO marks the start of a new
  // page.
  group.groupKey = [this] { return Household().FLO_NO; };
  group.forceNewPage = true;
}

// Ties the band to members_, so its lines run through one household's members while the report's
// own cursor stays on that household. The function passed on looks up the member when a line
// prints, not when the band is built.
void RegistrationForm::AddMembers(const form::Places& places, double heightMm, double points) {
  rpt::Band& members =
      QuickRep1.AddBand(rpt::BandKind::SubDetail, heightMm, QStringLiteral("QRSubDetail1"));
  members.cursor = &members_;
  form::AddMemberRow(
      members, places, texts_, points, [this]() -> const SlipPerson& { return Member(); }, today_);
}

namespace form {

// Adds the headings and then their underlines, all from the same left positions. The texts are
// copied into labels here, so they are the same for every household.
void AddHeadings(rpt::Band& band, const Places& at, const FormTexts& texts, double points) {
  const rpt::FontSpec bold{QStringLiteral("新細明體"), points, true};
  // The type size in millimetres (a point is 1/72 in) plus 0.6 mm of room: 12 pt gives 4.23 + 0.6
  // = 4.83 mm.
  const double height = points * 25.4 / 72 + 0.6;
  auto heading = [&](const char* name, double left, const QString& text, bool second = false) {
    rpt::Element& e = band.Add(
        rpt::Label(QString::fromLatin1(name), QRectF(left, at.headTop, 24, height), text, bold));
    e.autoSize = true;
    // With ITEM_N at 0 the second offering's heading is still added but disabled, so the band
    // holds the same elements in either case.
    e.enabled = !second || texts.ITEM_N != 0;
  };
  heading("QRDBText13", at.item1, texts.ITEM1);
  heading("QRDBText14", at.item2, texts.ITEM2, true);
  heading("QRLabel10", at.name, QStringLiteral("姓名"));
  heading("QRLabel11", at.birth, QStringLiteral("出生年月日（農）"));
  heading("QRLabel12", at.hour, QStringLiteral("生辰"));
  heading("QRLabel13", at.age, QStringLiteral("年齡"));
  heading("QRLabel14", at.zodiac, QStringLiteral("生肖"));
  int n = 0;
  // The order of this list matters: the second position must be item2, because the line is
  // switched off by its number.
  for (double left : {at.item1, at.item2, at.name, at.birth, at.hour, at.age, at.zodiac}) {
    rpt::Element& line = band.Add(
        rpt::HorizontalLine(QStringLiteral("QRShapeU%1").arg(++n), left, at.underline, 12));
    // n was already raised while the name was made, so 2 here means QRShapeU2, the line beneath
    // the second offering.
    line.enabled = n != 2 || texts.ITEM_N != 0;
  }
}

// The elements are made once and print for every member. The stored values are fields that call
// member anew on each line, while the marks between them are fixed labels. Each field keeps its
// own copy of member and of the date, since they are used long after this call has returned; at
// and texts are read only during it.
void AddMemberRow(rpt::Band& row, const Places& at, const FormTexts& texts, double points,
                  std::function<const SlipPerson&()> member, QDate today) {
  const rpt::FontSpec plain{QStringLiteral("新細明體"), points};
  const rpt::FontSpec bold{QStringLiteral("新細明體"), points, true};
  const double height = points * 25.4 / 72 + 0.6;
  // The boxes are plain frames with no value behind them: nothing in the member's data ticks them.
  row.Add(rpt::Frame(QStringLiteral("QRShape13"), QRectF(at.box1, 1.3, 4.2, 4.0)));
  row.Add(rpt::Frame(QStringLiteral("QRShape14"), QRectF(at.box2, 1.3, 4.2, 4.0))).enabled =
      texts.ITEM_N != 0;
  auto field = [&](const char* name, double left, std::function<QString()> value) {
    row.Add(
           rpt::Field(QString::fromLatin1(name), QRectF(left, at.rowTop, 20, height), value, plain))
        .autoSize = true;
  };
  // A mark gets a square as wide as the line is high, enough for one Chinese character, and does
  // not grow as the fields do.
  auto mark = [&](const char* name, double left, const char* text) {
    row.Add(rpt::Label(QString::fromLatin1(name), QRectF(left, at.rowTop, height, height),
                       QString::fromUtf8(text), bold));
  };
  field("QRDBText3", at.memberName, [member] { return member().MEB_NA; });
  field("QRDBText4", at.year, [member] { return member().LUN_YEAR; });
  mark("QRLabel15", at.yearMark, "年");
  field("QRDBText5", at.month, [member] { return member().LUN_MON; });
  mark("QRLabel16", at.monthMark, "月");
  field("QRDBText6", at.day, [member] { return member().LUN_DAY; });
  mark("QRLabel17", at.dayMark, "日");
  // The record holds a code for the hour, as for the zodiac below, and both are turned into names
  // when the line prints; the year, month and day print as stored.
  field("QRDBText7", at.hourValue, [member] { return HourName(member().LUN_TIM); });
  mark("QRLabel18", at.hourMark, "時");
  // The age is counted from BIR_DAY to the date given to the form, not to the clock, so all pages
  // of a printout use the same day.
  field("QRLabel6", at.ageValue,
        [member, today] { return TREG_MASTB::Age(member().BIR_DAY, today); });
  field("QRDBText8", at.zodiacValue, [member] { return ZodiacName(member().AN_C); });
}

// Prints no figures: the numbers of persons, the amounts and the signature are rules to write on,
// with the words 人 and 元 after the first two. The second offering's half is switched off when
// ITEM_N is 0, as in the headings.
void AddTotals(rpt::Band& footer, const Totals& at, const FormTexts& texts) {
  const rpt::FontSpec bold{QStringLiteral("新細明體"), at.points, true};
  const double height = at.points * 25.4 / 72 + 0.6;
  footer.Add(rpt::HorizontalLine(QStringLiteral("QRShape15"), 9.5, 0.8, at.ruleLength));
  auto text = [&](const char* name, double left, double top, const QString& value,
                  bool second = false) {
    rpt::Element& e = footer.Add(
        rpt::Label(QString::fromLatin1(name), QRectF(left, top, 24, height), value, bold));
    e.autoSize = true;
    e.enabled = !second || texts.ITEM_N != 0;
  };
  // The rule lies at the foot of the totals' text line, which starts at 2.6 mm: at 10 pt the
  // height is 3.53 + 0.6 = 4.13 mm, so the rule is at 6.73 mm.
  auto blank = [&](const char* name, double left, double width, bool second = false) {
    footer.Add(rpt::HorizontalLine(QString::fromLatin1(name), left, 2.6 + height, width)).enabled =
        !second || texts.ITEM_N != 0;
  };
  text("QRLabel19", 10.3, 2.6, QStringLiteral("合計："));
  text("QRDBText16", at.item1, 2.6, texts.ITEM1);
  blank("QRShape18", at.persons1, at.personsWidth1);
  text("QRLabel20", at.people1, 2.6, QStringLiteral("人"));
  blank("QRShape19", at.amount1, 16.4);
  text("QRLabel25", at.dollars1, 2.6, QStringLiteral("元"));
  text("QRDBText17", at.item2, 2.6, texts.ITEM2, true);
  blank("QRShape16", at.persons2, at.personsWidth2, true);
  text("QRLabel21", at.people2, 2.6, QStringLiteral("人"), true);
  blank("QRShape17", at.amount2, 16.4, true);
  text("QRLabel24", at.dollars2, 2.6, QStringLiteral("元"), true);
  text("QRLabel22", at.staff, at.staffTop, QStringLiteral("經手人："));
  // This rule shares the height of the totals' rules; staffTop and signTop move only the two texts
  // beside it.
  blank("QRShape20", at.signature, at.signatureWidth);
  text("QRLabel23", at.sign, at.signTop, QStringLiteral("簽名"));
  rpt::Element& footerText =
      footer.Add(rpt::Label(QStringLiteral("QRDBText18"), QRectF(0, at.footerTop, 100, height),
                            texts.PAGE_FTR, bold, rpt::Align::Center));
  footerText.autoSize = true;
  footerText.alignToBand = true;
}

// Makes the bars' drawing function once for the number and returns a wrapper that holds its own
// copy, so it can be called for painting after this function has ended.
rpt::PictureDraw ClearedBarcode(const QString& number) {
  rpt::PictureDraw bars = rpt::Code128Picture(number);
  // The area is cleared first: nothing of an earlier picture shows through.
  return [bars](QPainter& painter, const QRectF& box) {
    // The fill has to come before the bars, as it would cover them otherwise. White also gives the
    // bars the light ground a scanner needs.
    painter.fillRect(box, Qt::white);
    bars(painter, box);
  };
}

}  // namespace form

std::unique_ptr<RegistrationForm> MakeRegistrationForm(int layout,
                                                       std::vector<FormHousehold> households,
                                                       FormTexts texts, QDate today) {
  // Any number other than 0 and 1 gives the third layout, so a form is always returned. The
  // households are moved into it, and the caller's vector should not be used afterwards.
  switch (layout) {
    case 0:
      return std::make_unique<TMEB_PRNTA>(std::move(households), std::move(texts), today);
    case 1:
      return std::make_unique<TMEB_PRNTB>(std::move(households), std::move(texts), today);
    default:
      return std::make_unique<TMEB_PRNTC>(std::move(households), std::move(texts), today);
  }
}

}  // namespace reports
