// The receipts over real tables: the range proposed after the last number
// printed, the marker kept with the data and moved only by a real print,
// the query, and each layout written to PDF and read back with poppler, a
// page per registration.
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTemporaryDir>

#include "ListWindowSupport.h"
#include "PdfReadBack.h"
#include "SystemTables.h"
#include "forms/FormWindows.h"
#include "forms/TREC_PRNT.h"
#include "report/FontTextMeasurer.h"
#include "report/PageRenderer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"
#include "report/ReportError.h"

using namespace formstest;
using forms::TREC_PRNT;

namespace {

systables::Row registration(const char* regNo, const char* floNo, const char* sesNo,
                            const char* fee = "1200", const char* day = "20261217") {
  return {{{"REG_NO", regNo},
           {"REG_DAY", day},
           {"REC_NO", "00000001"},
           {"FLO_NO", floNo},
           {"SES_NO", sesNo},
           {"REG_FEE", fee},
           {"EMP_NO", "E01"}}};
}

systables::Row person(const char* regNo, const char* seqNo, const char* name,
                      const char* birthday = "19800512") {
  return {{{"REG_NO", regNo},
           {"SEQ_NO", seqNo},
           {"MEB_NA", name},
           {"BIR_DAY", birthday},
           {"LUN_YEAR", "庚申"},
           {"LUN_MON", "03"},
           {"LUN_DAY", "28"},
           {"AN_C", "9"},
           {"LUN_TIM", "5"}}};
}

// The words of a page run together, in poppler's order.
QString PageText(const std::vector<pdfread::Word>& words) {
  QString text;
  for (const pdfread::Word& w : words) text += w.text;
  return text;
}

// The text of the words starting within 1.5 mm of the point, in the order
// they run along the line (a vertical face gives a word per character).
QString TextAt(const std::vector<pdfread::Word>& words, QPointF mm) {
  std::vector<const pdfread::Word*> line;
  for (const pdfread::Word& w : words)
    if (std::abs(w.boxMm.top() - mm.y()) < 1.5 && w.boxMm.left() > mm.x() - 1.5) line.push_back(&w);
  std::sort(line.begin(), line.end(),
            [](auto* a, auto* b) { return a->boxMm.left() < b->boxMm.left(); });
  QString text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Words of one field touch; a gap ends it.
    if (i > 0 && line[i]->boxMm.left() - line[i - 1]->boxMm.right() > 1.0) break;
    if (i == 0 && std::abs(line[0]->boxMm.left() - mm.x()) > 1.5) break;
    text += line[i]->text;
  }
  return text;
}

class Receipts : public ListWindowTest {
 protected:
  Receipts() {
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "光明燈"}}},
                        {{{"SES_NO", "002"}, {"SES_NA", "安太歲"}}}});
    create("EMP_MAST", {{{{"EMP_NO", "E01"}, {"EMP_NA", "陳會計"}}}});
    create(
        "CT2_MAST",
        {{{{"SEC_NO", "100"}, {"CTY_AL", "中正"}, {"CTY_NA", "臺北市中正區"}, {"IS_SEC", "1"}}}});
    create("FLO_MAST", {{{{"FLO_NO", "000001"},
                          {"FLO_NA", "王大明"},
                          {"SEC_NO", "100"},
                          {"ROAD", "重慶南路一段"},
                          {"NO_BGN", "12"}}},
                        {{{"FLO_NO", "000002"},
                          {"FLO_NA", "林美華"},
                          {"ADDR_C", "1"},
                          {"E_ADDR", "1 Main St, Vancouver"}}}});
    // Out of number order in the file: the window reads them by number.
    create("REG_MAST", {registration("11512170003", "000002", "002", "600"),
                        registration("11512170001", "000001", "001", "123456"),
                        registration("11512170002", "000001", "001", "0"),
                        registration("11512170004", "009999", "001"),
                        registration("11512170005", "000002", "001")});
    create("RE1_MAST",
           {person("11512170001", "02", "王小華", ""), person("11512170001", "01", "王大明"),
            person("11512170003", "01", "林美華"), person("11512170004", "01", "無名氏"),
            person("11512170005", "01", "林小妹")});
    oldFile = QDir(oldDir.path()).filePath(QStringLiteral("qor.conf"));
  }

  forms::ReceiptWindowOptions options() {
    forms::ReceiptWindowOptions o;
    o.organisation = q("松濤宮");
    o.oldSettings = [this] { return std::make_unique<QSettings>(oldFile, QSettings::IniFormat); };
    return o;
  }

  std::unique_ptr<TREC_PRNT> make() {
    auto w = std::make_unique<TREC_PRNT>(listServices, options());
    show(*w);
    return w;
  }

  QString dataDir() const { return QString::fromStdString(folder.path()); }
  QString marker() const { return forms::ReceiptMarker(dataDir(), nullptr).Read(); }
  QString term(TREC_PRNT& w, const char* name) {
    return w.cdsTerm.FieldByName(QString::fromLatin1(name)).AsString();
  }

  static void setTerm(TREC_PRNT& w, const char* name, const QString& value) {
    if (w.cdsTerm.State() == ds::DataSetState::Browse) w.cdsTerm.Edit();
    w.cdsTerm.FieldByName(QString::fromLatin1(name)).SetAsString(value);
  }
  static void query(TREC_PRNT& w, const QString& from, const QString& to,
                    const QString& sesNo = {}) {
    setTerm(w, "REG_NO2", from);
    setTerm(w, "REG_NO3", to);
    setTerm(w, "SES_NO", sesNo);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    settle();
  }
  static QStringList numbers(TREC_PRNT& w) {
    QStringList out;
    for (const reports::RegistrationSlip& r : w.ResultList().receipts) out << r.REG_NO;
    return out;
  }
  void preview(TREC_PRNT& w, int layout) {
    w.RadioGroup1->Item(layout)->click();
    w.A_PREVIEW->trigger();
    settle();
  }

  QTemporaryDir oldDir;
  QString oldFile;
};

TEST_F(Receipts, ANewWindowProposesTheRegistrationsAfterTheLastPrinted) {
  struct Case {
    const char* marker;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"", "11512170001", "11512170005"},             // nothing printed yet: all
      {"11512170002", "11512170003", "11512170005"},  // after the marker
      {"11512170002x", "11512170003", "11512170005"},
      {"11512170005", "11512170005", "11512170005"},  // the last: nothing after it
      {"11599999999", "11512170005", "11512170005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    QFile::remove(QDir(dataDir()).filePath(forms::ReceiptMarker::FileName()));
    forms::ReceiptMarker(dataDir(), nullptr).Printed(q(c.marker));
    auto w = make();
    EXPECT_EQ(w->windowTitle(), q("法會報名收據列印"));
    EXPECT_EQ(term(*w, "REG_NO1"), q(c.marker));
    EXPECT_EQ(term(*w, "REG_NO2"), q(c.from));
    EXPECT_EQ(term(*w, "REG_NO3"), q(c.to));
    EXPECT_TRUE(w->DBEdit1->isReadOnly());
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), 0);
  }
}

TEST_F(Receipts, TheQueryTakesTheRangeAndOnlyTheRitualAsked) {
  auto w = make();
  query(*w, q("11512170002"), q("11512170005"));
  EXPECT_EQ(numbers(*w),
            (QStringList{q("11512170002"), q("11512170003"), q("11512170004"), q("11512170005")}));
  EXPECT_EQ(lastMessage(*w), q("作業完成！"));
  EXPECT_TRUE(w->RadioGroup1->isEnabled());  // the layout stays open
  EXPECT_FALSE(w->Button1->isEnabled());

  QTest::mouseClick(w->btnREINQ, Qt::LeftButton);
  settle();
  query(*w, QString(), q("11512170005"), q("001"));  // no start: from the first
  EXPECT_EQ(numbers(*w),
            (QStringList{q("11512170001"), q("11512170002"), q("11512170004"), q("11512170005")}));
  w->DBEdit4->clearFocus();
  EXPECT_EQ(w->cdsTerm.FieldByName(q("SES_NO")).DisplayText(), q("光明燈"));

  QTest::mouseClick(w->btnREINQ, Qt::LeftButton);
  settle();
  query(*w, q("11512170005"), q("11512170001"));  // ends before it starts
  EXPECT_EQ(w->labRCNT->text(), q("0"));
  EXPECT_EQ(lastMessage(*w), q("此範圍內沒有報名資料！"));
  EXPECT_FALSE(w->btnPRT->isEnabled());
}

TEST_F(Receipts, AnEmptyRangeSaysSoAndPrintsNothing) {
  auto w = make();
  catchPreviewsAsPdf(QStringLiteral("receipt"));
  query(*w, q("11512170005"), q("11512170001"));
  EXPECT_EQ(lastMessage(*w), q("此範圍內沒有報名資料！"));
  EXPECT_FALSE(w->btnPRT->isEnabled());
  try {
    w->A_PREVIEWExecute();  // should it be reached all the same
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), q("此範圍內沒有報名資料！"));
  }
  EXPECT_TRUE(pdfs.isEmpty());
  EXPECT_EQ(marker(), QString());
}

TEST_F(Receipts, TheMarkerMovesOnlyAfterARealPrintToTheHighestNumberPrinted) {
  auto w = make();
  query(*w, q("11512170001"), q("11512170004"), q("002"));  // prints 003 only

  previewPrints = false;  // previewed and closed
  preview(*w, 0);
  EXPECT_EQ(previewedOn.size(), 1u);
  EXPECT_EQ(marker(), QString());

  onPreview = [](rpt::Report&) { throw rpt::ReportError("印表機沒有回應"); };
  previewPrints = true;  // a print that failed
  preview(*w, 0);
  EXPECT_EQ(lastMessage(*w), q("印表機沒有回應"));
  EXPECT_EQ(marker(), QString());
  onPreview = nullptr;

  preview(*w, 1);  // printed: the highest number printed, not the range's end
  EXPECT_EQ(marker(), q("11512170003"));

  QTest::mouseClick(w->btnREINQ, Qt::LeftButton);
  settle();
  query(*w, q("11512170001"), q("11512170002"));
  preview(*w, 0);  // an earlier range printed again: never backwards
  EXPECT_EQ(marker(), q("11512170003"));
  EXPECT_EQ(term(*w, "REG_NO1"), QString());  // the window shows what it was opened with

  auto next = make();  // opened again: continues after the marker
  EXPECT_EQ(term(*next, "REG_NO1"), q("11512170003"));
  EXPECT_EQ(term(*next, "REG_NO2"), q("11512170004"));
}

TEST_F(Receipts, TheOldPerMachineSettingIsTakenOverOnceAndNeverMovesTheMarkerBack) {
  {
    QSettings old(oldFile, QSettings::IniFormat);
    old.setValue(q("REG_NO1"), q("11512170002"));
  }
  auto w = make();
  EXPECT_EQ(term(*w, "REG_NO1"), q("11512170002"));
  EXPECT_EQ(term(*w, "REG_NO2"), q("11512170003"));
  EXPECT_EQ(marker(), q("11512170002"));  // now with the data
  EXPECT_FALSE(QSettings(oldFile, QSettings::IniFormat).contains(q("REG_NO1")));

  // Another workstation's old value, lower than the data's marker.
  forms::ReceiptMarker(dataDir(), nullptr).Printed(q("11512170004"));
  {
    QSettings old(oldFile, QSettings::IniFormat);
    old.setValue(q("REG_NO1"), q("11512170001"));
  }
  auto other = make();
  EXPECT_EQ(term(*other, "REG_NO1"), q("11512170004"));
  EXPECT_EQ(term(*other, "REG_NO2"), q("11512170005"));
  EXPECT_FALSE(QSettings(oldFile, QSettings::IniFormat).contains(q("REG_NO1")));
}

TEST_F(Receipts, AMarkerThatCannotBeReadStartsFromTheFirstAndOneThatCannotBeKeptSaysSo) {
  const QString path = QDir(dataDir()).filePath(forms::ReceiptMarker::FileName());
  QDir().mkdir(path);  // a folder where the file should be
  auto w = make();
  EXPECT_EQ(term(*w, "REG_NO1"), QString());
  EXPECT_EQ(term(*w, "REG_NO2"), q("11512170001"));
  query(*w, q("11512170001"), q("11512170001"));
  previewPrints = true;
  preview(*w, 0);
  EXPECT_TRUE(lastMessage(*w).startsWith(q("收據列印位置無法記錄")))
      << lastMessage(*w).toStdString();
  EXPECT_EQ(lastColor(*w), QColor(255, 0, 0));
}

// Each registration on a page of its own, in both layouts; a registration
// without persons still gets its page; a household number no household has
// prints no name.
TEST_F(Receipts, EachRegistrationPrintsOnAPageOfItsOwnWithItsPersons) {
  auto w = make();
  catchPreviewsAsPdf(QStringLiteral("receipt"));
  query(*w, q("11512170001"), q("11512170005"));
  struct Case {
    int layout;
    double width, height;  // points
    QPointF household;     // mm from the sheet's corner
    QPointF address;
    double firstPerson, personStep;
  };
  const double m = 9.91;
  const Case cases[] = {
      {0, 419.5, 595.3, {m + 98.7, m + 23.5}, {m + 4.2, m + 15.3}, m + 31.2 + 4.0 + 1.9, 8.5},
      {1, 708.7, 1000.6, {m + 98.7, m + 88.4}, {m + 4.2, m + 76.2}, m + 100.8 + 1.9, 11.4}};
  // Per registration: the household's name and the persons.
  const std::pair<const char*, QStringList> expected[] = {{"王大明", {q("王大明"), q("王小華")}},
                                                          {"王大明", {}},
                                                          {"林美華", {q("林美華")}},
                                                          {"", {q("無名氏")}},
                                                          {"林美華", {q("林小妹")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    preview(*w, c.layout);
    ASSERT_EQ(pdfs.size(), c.layout + 1);
    const auto sheets = pdfread::Sheets(pdfs.last());
    ASSERT_EQ(sheets.size(), 5u);
    EXPECT_NEAR(sheets[0].width, c.width, 0.5);
    EXPECT_NEAR(sheets[0].height, c.height, 0.5);
    const auto pages = pdfread::Words(pdfs.last());
    ASSERT_EQ(pages.size(), 5u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ(TextAt(pages[p], c.household), q(expected[p].first));
      const QStringList& persons = expected[p].second;
      for (int i = 0; i <= persons.size(); ++i)  // and nothing after the last
        EXPECT_EQ(TextAt(pages[p], {m + 5.3, c.firstPerson + i * c.personStep}),
                  i < persons.size() ? persons[i] : QString());
    }
    EXPECT_EQ(TextAt(pages[0], c.address), q("臺北市中正區重慶南路一段12號"));
    EXPECT_EQ(TextAt(pages[1], c.address), q("臺北市中正區重慶南路一段12號"));
    EXPECT_EQ(TextAt(pages[2], c.address), q("1"));  // the foreign one, words apart
    EXPECT_TRUE(PageText(pages[2]).contains(q("1MainSt,Vancouver")));
    EXPECT_EQ(TextAt(pages[3], c.address), QString());
  }
  // The A5 receipt's footer: its own registration's fee, staff, number and day.
  const auto a5 = pdfread::Words(pdfs.first());
  const double foot = 210 - m - 41.5;
  EXPECT_EQ(TextAt(a5[0], {m + 35.2, foot + 9.5}), q("123,456"));
  EXPECT_EQ(TextAt(a5[0], {m + 88.6, foot + 26.5}), q("陳會計"));
  EXPECT_EQ(TextAt(a5[0], {m + 5.6, foot + 27.5}), q("11512170001"));
  EXPECT_EQ(TextAt(a5[1], {m + 5.6, foot + 27.5}), q("11512170002"));
  EXPECT_EQ(TextAt(a5[1], {m + 35.2, foot + 9.5}), q("0"));
  EXPECT_EQ(TextAt(a5[0], {m + 32.3, foot + 34.4}), q("115"));
  EXPECT_EQ(TextAt(a5[0], {m + 61.4, foot + 34.4}), q("12"));
  EXPECT_EQ(TextAt(a5[0], {m + 90.2, foot + 34.4}), q("17"));
  EXPECT_TRUE(PageText(a5[0]).contains(q("光明燈")) || PageText(a5[0]).contains(q("光")));
  EXPECT_TRUE(PageText(a5[2]).contains(q("安太歲")));
  // The first person's age; the second has no birthday, so no age.
  EXPECT_EQ(TextAt(a5[0], {m + 110.9, m + 31.2 + 4.0 + 1.9}), q("47"));
  EXPECT_EQ(TextAt(a5[0], {m + 110.9, m + 31.2 + 4.0 + 1.9 + 8.5}), QString());
}

// More persons than a page holds go on with the same header and footer;
// the next registration starts a page of its own.
TEST_F(Receipts, PersonsBeyondAPageContinueUnderTheSameRegistration) {
  reports::ReceiptList list{q("松濤宮"), {}};
  reports::RegistrationSlip& big = list.receipts.emplace_back();
  big.REG_NO = q("11512170001");
  big.household = q("王大明");
  for (int i = 0; i < 15; ++i)
    big.persons.push_back({{}, q("甲%1").arg(i), {}, {}, {}, {}, {}, {}});
  reports::RegistrationSlip& next = list.receipts.emplace_back();
  next.REG_NO = q("11512170002");
  next.household = q("林美華");
  next.persons.push_back({{}, q("乙"), {}, {}, {}, {}, {}, {}});
  auto layout = reports::MakeReceiptReport(0, list, QDate(2026, 12, 17));
  const rpt::FontTextMeasurer measurer;
  const QString pdf = QDir(pdfDir.path()).filePath(q("overflow.pdf"));
  rpt::WritePdf(rpt::Paginate(layout->QuickRep1, measurer), pdf);
  const auto pages = pdfread::Words(pdf);
  ASSERT_EQ(pages.size(), 3u);
  const double m = 9.91;
  const double foot = 210 - m - 41.5;
  const QString households[] = {q("王大明"), q("王大明"), q("林美華")};
  const QString numbers[] = {q("11512170001"), q("11512170001"), q("11512170002")};
  // 113.5 mm between header and footer hold 13 rows of 8.5.
  const QString firstPersons[] = {q("甲0"), q("甲13"), q("乙")};
  for (std::size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(TextAt(pages[p], {m + 98.7, m + 23.5}), households[p]);
    EXPECT_EQ(TextAt(pages[p], {m + 5.6, foot + 27.5}), numbers[p]);
    EXPECT_EQ(TextAt(pages[p], {m + 5.3, m + 31.2 + 4.0 + 1.9}), firstPersons[p]);
  }
}

// The B4 page keeps a long address on its line in smaller type.
TEST_F(Receipts, TheB4AddressOf41BytesOrMorePrintsSmaller) {
  struct Case {
    QString address;
    double points;
  };
  const Case cases[] = {{QString(20, QChar(0x6771)), 24},  // 40 bytes
                        {QString(20, QChar(0x6771)) + q("1"), 18},
                        {QString(19, QChar(0x6771)) + q("12"), 24},
                        {QString(19, QChar(0x6771)) + q("123"), 18}};
  const rpt::FontTextMeasurer measurer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    reports::ReceiptList list{q("松濤宮"), {}};
    list.receipts.emplace_back().address = c.address;
    auto layout = reports::MakeReceiptReport(1, list, QDate(2026, 12, 17));
    const QString pdf = QDir(pdfDir.path()).filePath(q("address.pdf"));
    rpt::WritePdf(rpt::Paginate(layout->QuickRep1, measurer), pdf);
    const auto pages = pdfread::Words(pdf);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_FALSE(pages[0].empty());
    // The line's height along the page is the characters' point size.
    // A turned character's height along the page is its point size.
    int seen = 0;
    for (const pdfread::Word& w : pages[0])
      if (w.text == QString(QChar(0x6771))) {
        ++seen;
        EXPECT_NEAR(w.boxMm.height(), c.points * 25.4 / 72, 0.3);
      }
    EXPECT_GE(seen, 19);
  }
}

TEST_F(Receipts, TheMainWindowsMenuOpensOneInstance) {
  ExpectMenuOpensOneInstance("REC_PRNT", "法會報名收據列印");
}

}  // namespace
