// The envelope window over real tables: one household by number, or all
// that pass the zodiac and standing-ritual filters; its pickers; and the
// three layouts written to PDF and read back with poppler.
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTemporaryDir>

#include "ListWindowSupport.h"
#include "PdfReadBack.h"
#include "PrintoutSupport.h"
#include "SystemTables.h"
#include "forms/FormWindows.h"
#include "forms/TEVE_PRNT.h"
#include "forms/TEVE_PRNTPickers.h"
#include "grid/DataGrid.h"
#include "report/FontTextMeasurer.h"
#include "report/PageRenderer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"

using namespace formstest;
using forms::TEVE_PRNT;
using pdfread::PrintedAt;

namespace {

// Builds a FLO_MAST row. The defaults give a complete address in section 100, the one section the
// fixture stores, so a test names just what matters to it. With deleted set, the row is in the
// file but marked as deleted.
systables::Row household(const char* floNo, const char* name, const char* secNo = "100",
                         const char* road = "重慶南路一段", const char* no = "12",
                         bool deleted = false) {
  return {{{"FLO_NO", floNo},
           {"FLO_NA", name},
           {"SEC_NO", secNo},
           {"ROAD", road},
           {"NO_BGN", no},
           {"SEX_C", "1"}},
          deleted};
}

// The zodiac is a one-character code from 1 to C: 1 is 鼠 and C, the twelfth, is 豬.
systables::Row member(const char* floNo, const char* seqNo, const char* zodiac) {
  return {{{"FLO_NO", floNo}, {"SEQ_NO", seqNo}, {"MEB_NA", "家人"}, {"AN_C", zodiac}}};
}

// Ties a household to a standing ritual, which is what the ritual filter looks at.
systables::Row standing(const char* floNo, const char* sesNo) {
  return {{{"FLO_NO", floNo}, {"SES_NO", sesNo}}};
}

// Fills the tables and drives the window as a user would: choose filters through the pickers,
// query, then read the rows. The filters have to be set before the query, because the query locks
// them.
class Envelopes : public ListWindowTest {
 protected:
  Envelopes() {
    create(
        "CT2_MAST",
        {{{{"SEC_NO", "100"}, {"CTY_AL", "中正"}, {"CTY_NA", "臺北市中正區"}, {"IS_SEC", "1"}}}});
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "光明燈"}}},
                        {{{"SES_NO", "002"}, {"SES_NA", "安太歲"}}},
                        {{{"SES_NO", "003"}, {"SES_NA", "文昌燈"}}}});
    create(
        "SYS_MAST",
        {{{{"SEQ_NO", "001"}, {"CUS_STR", "松濤宮"}, {"QOR_ADDR", "臺南市中西區民族路二段1號"}}}});
    // Out of number order in the file: the window lists them by number.
    create("FLO_MAST", {household("000003", "陳五"), household("000001", "王大明"),
                        household("000005", "無家人"), household("000002", "李四"),
                        household("000004", "已刪除", "100", "中山路", "1", true)});
    // Household 000005 has no member here, so no zodiac can match it. The deleted household 000004
    // does have one, and a ritual below, so that its absence from a result comes from the deletion
    // and not from a filter.
    create("MEB_MAST",
           {member("000001", "01", "1"), member("000001", "02", "5"), member("000002", "01", "2"),
            member("000003", "01", "3"), member("000004", "01", "1")});
    create("FSS_MAST",
           {standing("000001", "001"), standing("000003", "002"), standing("000004", "001"),
            standing("000005", "001"), standing("000005", "003")});
  }

  // Gives a shown window whose pickers answer at once instead of waiting for a user. The answer
  // reads pick and writes shownSource in the fixture, so the window must not outlive the test
  // object.
  std::unique_ptr<TEVE_PRNT> make() {
    auto w = std::make_unique<TEVE_PRNT>(listServices, q("松濤宮"));
    show(*w);
    // The pickers answer with the codes the test chose.
    w->ShowModal = [this](QDialog& d) {
      // The cast is to a reference, so a dialog of another kind throws here instead of being
      // accepted unnoticed.
      auto& dual = dynamic_cast<framework::TDualList&>(d);
      dual.FormActivate();
      // The offered list is recorded before anything moves, so it holds what the picker itself
      // shows, without the codes chosen earlier.
      shownSource = {};
      for (int i = 0; i < dual.SrcList->count(); ++i) shownSource << dual.SrcList->item(i)->text();
      // Puts earlier choices back first, so that the result is exactly pick and not pick added to
      // the last answer.
      dual.ExcAllBtnClick();
      for (int i = 0; i < dual.SrcList->count(); ++i)
        dual.SrcList->item(i)->setSelected(
            pick.contains(framework::TDualList::NameOf(dual.SrcList->item(i)->text())));
      dual.IncludeBtnClick();
      return int(QDialog::Accepted);
    };
    return w;
  }

  // Sets pick before the click, since the dialog is answered during it. The box must be cleared
  // first: while it is checked the filter is off and the picker's button is disabled.
  void chooseZodiacs(TEVE_PRNT& w, const QStringList& codes) {
    pick = codes;
    w.CheckBox1->setChecked(false);
    settle();
    QTest::mouseClick(w.btnButton1, Qt::LeftButton);
    settle();
  }
  void chooseRituals(TEVE_PRNT& w, const QStringList& codes) {
    pick = codes;
    w.CheckBox2->setChecked(false);
    settle();
    QTest::mouseClick(w.btnButton2, Qt::LeftButton);
    settle();
  }
  // Replaces the number in the edit and presses the query button. An empty number asks for all
  // households that pass the filters. After a query the conditions are locked, so a second one
  // needs btnREINQ first.
  static void query(TEVE_PRNT& w, const QString& floNo = {}) {
    w.DBEdit1->setFocus();
    w.DBEdit1->selectAll();
    QTest::keyClick(w.DBEdit1, Qt::Key_Delete);
    typeInto(w.DBEdit1, floNo);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    settle();
  }
  static QStringList listed(TEVE_PRNT& w) {
    QStringList out;
    for (const reports::EnvelopeRow& row : w.ResultRows()) out << row.FLO_NO;
    return out;
  }
  // Returns what a user would see, not the stored value: for SES_NO that is the ritual's name. It
  // moves the data set's cursor to the end, so position it again before reading a single row.
  static QStringList column(cds::ClientDataSet& data, const char* field) {
    QStringList out;
    for (data.First(); !data.Eof(); data.Next()) out << data.FieldByName(q(field)).DisplayText();
    return out;
  }

  QStringList pick;
  // What the picker opened last offered, in its order.
  QStringList shownSource;
};

TEST_F(Envelopes, ANewWindowListsEveryHouseholdInNumberOrder) {
  auto w = make();
  EXPECT_EQ(w->windowTitle(), q("郵寄信封列印"));
  EXPECT_TRUE(w->CheckBox1->isChecked());
  EXPECT_TRUE(w->CheckBox2->isChecked());
  EXPECT_EQ(w->RadioGroup1->ItemIndex(), 0);
  EXPECT_FALSE(w->btnButton1->isEnabled());  // filters off: nothing to choose
  EXPECT_FALSE(w->btnButton2->isEnabled());
  query(*w);
  // The file holds 3, 1, 5, 2 and the deleted 4, so this checks both the sorting and the skipping
  // of the deleted row.
  EXPECT_EQ(listed(*w), (QStringList{q("000001"), q("000002"), q("000003"), q("000005")}));
  EXPECT_EQ(w->labRCNT->text(), q("4"));
  EXPECT_EQ(lastMessage(*w), q("作業完成！"));
  EXPECT_EQ(lastColor(*w), wdg::kStatusNavy);
  w->cdsResult.First();
  EXPECT_EQ(w->cdsResult.FieldByName(q("FLO_NA")).AsString(), q("王大明"));
  EXPECT_EQ(w->cdsResult.FieldByName(q("ROAD")).AsString(), q("重慶南路一段"));
  // Locked after the query, but for the layout.
  EXPECT_FALSE(w->CheckBox1->isEnabled());
  EXPECT_FALSE(w->Button3->isEnabled());
  EXPECT_TRUE(w->RadioGroup1->isEnabled());
  // A box can be changed from code even while it is disabled for the user.
  w->CheckBox1->setChecked(false);  // even so, the pickers stay off while rows are shown
  settle();
  EXPECT_FALSE(w->btnButton1->isEnabled());
}

// In the case "both", zodiacs 1 to 3 match households 1, 2 and 3, and rituals 001 and 002 match 1,
// 3 and 5, which leaves 1 and 3. In "a number ignores the filters", household 2 is an ox without a
// ritual and would fail both filters, yet its number finds it.
TEST_F(Envelopes, TheFiltersChooseHouseholdsAloneAndTogether) {
  struct Case {
    const char* name;
    const char* floNo;
    std::optional<QStringList> zodiacs;  // none: the filter stays off
    // As with the zodiacs, no value and an empty list differ. An empty list switches the filter on
    // with nothing chosen, and then no household passes.
    std::optional<QStringList> rituals;
    QStringList expected;
  };
  const Case cases[] = {
      {"rat or ox", "", QStringList{q("1"), q("2")}, {}, {q("000001"), q("000002")}},
      {"dragon, a second member", "", QStringList{q("5")}, {}, {q("000001")}},
      {"zodiac filter without a zodiac", "", QStringList{}, {}, {}},
      {"light", "", {}, QStringList{q("001")}, {q("000001"), q("000005")}},
      {"either ritual", "", {}, QStringList{q("002"), q("003")}, {q("000003"), q("000005")}},
      {"ritual filter without a ritual", "", {}, QStringList{}, {}},
      // A household without members never passes a zodiac filter.
      {"both",
       "",
       QStringList{q("1"), q("2"), q("3")},
       QStringList{q("001"), q("002")},
       {q("000001"), q("000003")}},
      {"a number ignores the filters",
       "000002",
       QStringList{q("3")},
       QStringList{q("003")},
       {q("000002")}},
      {"a number not held", "999999", {}, {}, {}},
      {"a deleted household", "000004", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so that no filter or lock carries over from the one before.
    auto w = make();
    if (c.zodiacs) chooseZodiacs(*w, *c.zodiacs);
    if (c.rituals) chooseRituals(*w, *c.rituals);
    query(*w, q(c.floNo));
    EXPECT_EQ(listed(*w), c.expected);
    EXPECT_EQ(w->labRCNT->text(), QString::number(c.expected.size()));
    EXPECT_EQ(lastMessage(*w), q("作業完成！"));
  }
}

TEST_F(Envelopes, ThePickersOfferWhatIsNotChosenAndKeepTheChoiceInItsOrder) {
  auto w = make();
  chooseZodiacs(*w, {q("C"), q("1")});
  EXPECT_EQ(shownSource.size(), 12);
  EXPECT_EQ(shownSource.first(), q("1.鼠"));
  EXPECT_EQ(shownSource.last(), q("C.豬"));
  // The dual list moves a selection last first.
  EXPECT_EQ(column(w->cdsANI, "AN_C"), (QStringList{q("C.豬"), q("1.鼠")}));
  // The stub first returns 豬 and 鼠 to the source and then takes 兔 and 豬. Moved last first, they
  // arrive as C and then 4.
  chooseZodiacs(*w, {q("4"), q("C")});
  EXPECT_EQ(shownSource.size(), 10);  // the two chosen are not offered again
  EXPECT_FALSE(shownSource.contains(q("1.鼠")));
  EXPECT_EQ(column(w->cdsANI, "AN_C"), (QStringList{q("C.豬"), q("4.兔")}));
  EXPECT_EQ(w->DBGrid2->model()->index(0, 0).data().toString(), q("C.豬"));

  chooseRituals(*w, {q("003"), q("001")});
  EXPECT_EQ(shownSource, (QStringList{q("001.光明燈"), q("002.安太歲"), q("003.文昌燈")}));
  EXPECT_EQ(column(w->cdsSES, "SES_NO"), (QStringList{q("文昌燈"), q("光明燈")}));
  // An empty answer clears the earlier choice. The offer still lacks 001 and 003, because it is
  // recorded before they are put back.
  chooseRituals(*w, {});
  EXPECT_EQ(shownSource, QStringList{q("002.安太歲")});
  EXPECT_TRUE(column(w->cdsSES, "SES_NO").isEmpty());

  // The number is typed as a number and shows the household's name once
  // the query has locked it.
  query(*w, q("000003"));
  EXPECT_EQ(w->cdsTerm.FieldByName(q("FLO_NO")).DisplayText(), q("陳五"));
  // Text() still gives the number while DisplayText() gives the name, so the stored condition is
  // not altered by what is shown.
  EXPECT_EQ(w->cdsTerm.FieldByName(q("FLO_NO")).Text(), q("000003"));
  EXPECT_EQ(w->DBEdit1->text(), q("陳五"));
  QTest::mouseClick(w->btnREINQ, Qt::LeftButton);
  settle();
  EXPECT_EQ(w->DBEdit1->text(), q("000003"));
}

TEST_F(Envelopes, ConditionsChangedSinceTheQueryAreNotPrinted) {
  auto w = make();
  std::vector<int> printed;
  onPreview = [&](rpt::Report&) { printed.push_back(1); };
  query(*w);
  // The change goes through the data set, because the query has locked the edits.
  w->cdsTerm.Edit();
  w->cdsTerm.FieldByName(q("FLO_NO")).SetAsString(q("000002"));
  w->A_PREVIEW->trigger();
  settle();
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(lastMessage(*w), q("請重按【條件確定】！"));
  // The refusal leaves the pending change as it was, neither posted nor cancelled.
  EXPECT_EQ(w->cdsTerm.State(), ds::DataSetState::Edit);
}

TEST_F(Envelopes, TheMainWindowsMenuOpensOneInstance) {
  ExpectMenuOpensOneInstance("EVE_PRNT", "郵寄信封列印");
}

// Households whose addresses and names show the printing rules.
class EnvelopeLayouts : public Envelopes {
 protected:
  // Runs after the base constructor and replaces its households with four of its own. A Chinese
  // character counts as 2 bytes and a digit or letter as 1: the second address has 3 + 12 + 12 + 1
  // + 2 + 10 = 40, and one more digit makes the third 41. These two lie on either side of the
  // limit between 24 and 18 points. The fourth has ADDR_C set to 1 and prints its E_ADDR instead.
  EnvelopeLayouts() {
    auto row = [](const char* floNo, const char* name, const char* no, const char* floor,
                  const char* addrC = "", const char* foreign = "") {
      return systables::Row{{{"FLO_NO", floNo},
                             {"FLO_NA", name},
                             {"SEC_NO", "100"},
                             {"ROAD", "重慶南路一段"},
                             {"NO_BGN", no},
                             {"FL_ROOM", floor},
                             {"ADDR_C", addrC},
                             {"E_ADDR", foreign}}};
    };
    create("FLO_MAST", {row("000001", "王大明", "12", ""),            // 31 bytes
                        row("000002", "Amy陳", "1", "五樓之三室"),    // 40 bytes
                        row("000003", "林𡘙堃", "12", "五樓之三室"),  // 41 bytes
                        row("000004", "外國人", "12", "五樓之三室", "1", "12 Main St, Boston MA")});
  }

  // The document and PDF of a preview of the layout.
  rpt::Document preview(TEVE_PRNT& w, int item) {
    // The hook below refers to this local, so the preview has to take place before the function
    // returns. Each call installs a new hook.
    rpt::Document document;
    onPreview = [&](rpt::Report& report) {
      static const rpt::FontTextMeasurer measurer;
      // The same paginated document is returned and written to the PDF, so checks on its items and
      // checks on the file speak of the same pages.
      document = rpt::Paginate(report, measurer);
      pdf = QDir(pdfDir.path()).filePath(QStringLiteral("layout%1.pdf").arg(item));
      rpt::WritePdf(document, pdf);
      KeepSample(document, pdf, QStringLiteral("envelope%1").arg(item));
    };
    w.RadioGroup1->Item(item)->click();
    w.A_PREVIEW->trigger();
    settle();
    return document;
  }
  // The text items of a page by element name.
  static std::vector<rpt::TextItem> texts(const rpt::Page& page, const char* source) {
    return TextsOf(page, q(source));
  }
  // For an element that appears once on a page. A missing one is reported and gives an empty item,
  // so the test goes on without reading from an empty list.
  static rpt::TextItem text(const rpt::Page& page, const char* source) {
    const auto all = texts(page, source);
    EXPECT_EQ(all.size(), 1u) << source;
    return all.empty() ? rpt::TextItem{} : all.front();
  }

  QTemporaryDir pdfDir;
  // The file of the latest preview; each layout has its own name in the folder.
  QString pdf;
};

// In millimetres, from the sheet's edges. The expected positions on the envelope are measured from
// this corner.
constexpr double kEnvelopeMargin = 9.906;

TEST_F(EnvelopeLayouts, TheEnvelopeSpacesTheNameAndSizesTheAddressByItsLength) {
  auto w = make();
  query(*w);
  const rpt::Document document = preview(*w, 0);
  ASSERT_EQ(document.pages.size(), 4u);
  const auto sheets = pdfread::Sheets(pdf);
  ASSERT_EQ(sheets.size(), 4u);
  // PDF sizes are in points, 72 to the inch: 8.5 x 72 = 612 and 5.5 x 72 = 396.
  EXPECT_NEAR(sheets[0].width, 612, 0.5);  // 8.5 x 5.5 in
  EXPECT_NEAR(sheets[0].height, 396, 0.5);

  struct Case {
    const char* name;
    const char* address;
    double points;
  };
  // A space follows each Chinese character, the last one too, while the letters of Amy stay
  // together. The character 𡘙 takes two QChars and must still be spaced as one. The foreign
  // address is short but prints at 18 points, since the size follows the 41 bytes of the domestic
  // one.
  const Case cases[] = {
      {"王 大 明 ", "100臺北市中正區重慶南路一段12號", 24},
      {"Amy陳 ", "100臺北市中正區重慶南路一段1號五樓之三室", 24},
      {"林 𡘙 堃 ", "100臺北市中正區重慶南路一段12號五樓之三室", 18},
      // Foreign: as stored, at the size of the domestic text it has.
      {"外 國 人 ", "12 Main St, Boston MA", 18},
  };
  const auto pages = pdfread::Words(pdf);
  ASSERT_EQ(pages.size(), 4u);
  const QPointF corner(kEnvelopeMargin, kEnvelopeMargin);
  for (std::size_t i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.address);
    const rpt::Page& page = document.pages[i];
    EXPECT_EQ(text(page, "QRDBText1").text, q(c.name));
    EXPECT_EQ(text(page, "QRDBText1").style.pointSize, 28);
    EXPECT_TRUE(text(page, "QRDBText1").style.vertical);
    const rpt::TextItem address = text(page, "QRDBText2");
    EXPECT_EQ(address.text, q(c.address));
    EXPECT_EQ(address.style.pointSize, c.points);
    EXPECT_EQ(address.style.family, rpt::kKaiFamily);
    EXPECT_EQ(text(page, "QRLabel1").text, q("大德 啟"));
    EXPECT_EQ(text(page, "QRLabel2").text, q("臺南市中西區民族路二段1號"));
    const rpt::TextItem organisation = text(page, "QRLabel3");
    EXPECT_EQ(organisation.text, q("松濤宮"));
    // The right edge is checked, as left plus width, because this text is aligned to the right and
    // its left edge shifts with its length.
    EXPECT_NEAR(organisation.box.right(), kEnvelopeMargin + 31.75 + 135.73, 0.05);
    const rpt::TextItem number = text(page, "QRDBText3");
    EXPECT_FALSE(number.style.vertical);
    EXPECT_NEAR(number.box.right(), kEnvelopeMargin + 154.25 + 12.70, 0.05);

    // Read back: where the sheet shows them.
    EXPECT_TRUE(PrintedAt(pages[i], q(c.address), corner + QPointF(13.23, 19.05)));
    EXPECT_TRUE(PrintedAt(pages[i], q("臺南"), corner + QPointF(31.49, 84.40)));
    EXPECT_TRUE(PrintedAt(pages[i], q("大德"), corner + QPointF(133.35, 50.80)));
    EXPECT_TRUE(PrintedAt(pages[i], q(c.name), corner + QPointF(20.37, 51.59)));
  }
  // The "-" makes pdftotext write to standard output, so the whole text can be searched.
  const QString all = pdfread::Tool("pdftotext", {pdf, "-"});
  EXPECT_TRUE(all.contains(q("000004")));
  EXPECT_FALSE(all.contains(u'?')) << all.toStdString();  // 𡘙 is drawn, never a '?'
  EXPECT_TRUE(pdfread::Tool("pdffonts", {pdf}).contains("UKaiTW"));
}

TEST_F(EnvelopeLayouts, TheLabelsPrintTheNameAsStoredAndTheAddressSmall) {
  auto w = make();
  query(*w);
  struct Case {
    int item;
    double width, height;  // points
    std::size_t pages;
    double nameTop;
  };
  // Layout 1 is a label of 306 by 72 points, one to a page, so four households give four pages.
  // Layout 2 is an A4 sheet, where the four share one page.
  const Case cases[] = {{1, 306, 72, 4, 12.17}, {2, 595.3, 841.9, 1, 17.20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const rpt::Document document = preview(*w, c.item);
    const auto sheets = pdfread::Sheets(pdf);
    ASSERT_EQ(sheets.size(), c.pages);
    EXPECT_NEAR(sheets[0].width, c.width, 0.5);
    EXPECT_NEAR(sheets[0].height, c.height, 0.5);
    const auto names = texts(document.pages[0], "QRDBText1");
    ASSERT_FALSE(names.empty());
    // The name has no added spaces here, unlike on the envelope.
    EXPECT_EQ(names[0].text, q("王大明"));
    EXPECT_EQ(names[0].style.pointSize, 18);
    const auto addresses = texts(document.pages[0], "QRDBText2");
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses[0].text, q("100臺北市中正區重慶南路一段12號"));
    // The 31-byte and the 41-byte address get the same size: on labels the length does not matter.
    for (const rpt::TextItem& a : addresses) EXPECT_EQ(a.style.pointSize, 12);
    const auto pages = pdfread::Words(pdf);
    EXPECT_TRUE(PrintedAt(pages[0], q("王"), {14.02, c.nameTop}));
    EXPECT_TRUE(PrintedAt(pages[0], q("大德"), {79.64, c.nameTop + 0.27}));
  }
  // The foreign address on the labels too.
  const rpt::Document sheet = preview(*w, 2);
  // Households print in number order, so the last address on the sheet is that of 000004.
  EXPECT_EQ(texts(sheet.pages[0], "QRDBText2").back().text, q("12 Main St, Boston MA"));
}

// Seventeen rows are one more than the 2 x 8 labels of a sheet. They go straight to the report
// without the window, so the tables play no part. Labels run down the first column before the
// second begins: 8 ends the left column, 9 starts the right one and 17 opens a new page.
TEST_F(EnvelopeLayouts, TheA4SheetFillsTwoColumnsOfEightThenANewSheet) {
  std::vector<reports::EnvelopeRow> rows;
  for (int i = 1; i <= 17; ++i) {
    reports::EnvelopeRow row;
    // Pads the number with zeros to six digits, so 1 becomes 000001.
    row.FLO_NO = QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'));
    row.FLO_NA = q("王大明");
    row.address = {q("100"), q("中山路"), {}, {}, QString::number(i), {}, {}, {}, {}};
    rows.push_back(row);
  }
  auto layout = reports::MakeEnvelopeReport(2, rows, {q("寄件"), q("松濤宮")});
  static const rpt::FontTextMeasurer measurer;
  const rpt::Document document = rpt::Paginate(layout->QuickRep1, measurer);
  pdf = QDir(pdfDir.path()).filePath(QStringLiteral("sheet.pdf"));
  rpt::WritePdf(document, pdf);
  KeepSample(document, pdf, QStringLiteral("envelope-sheet"));
  const auto pages = pdfread::Words(pdf);
  ASSERT_EQ(pages.size(), 2u);
  // The number of each label, right-aligned at its label's corner.
  auto numberAt = [&](std::size_t page, const char* number, double left, double top) {
    for (const pdfread::Word& word : pages[page])
      if (word.text == q(number))
        return std::abs(word.boxMm.right() - (left + 89.16 + 12.70)) < 1.0 &&
               std::abs(word.boxMm.top() - (top + 24.87)) < 1.5;
    return false;
  };
  // Half the 210 mm width of an A4 sheet.
  const double column2 = 105.0;
  EXPECT_TRUE(numberAt(0, "000001", 0, 0));
  EXPECT_TRUE(numberAt(0, "000008", 0, 7 * 33.87));
  EXPECT_TRUE(numberAt(0, "000009", column2, 0));
  EXPECT_TRUE(numberAt(0, "000016", column2, 7 * 33.87));
  EXPECT_TRUE(numberAt(1, "000017", 0, 0));
  EXPECT_EQ(texts(document.pages[0], "QRDBText2").size(), 16u);
  EXPECT_EQ(texts(document.pages[1], "QRDBText2").front().text, q("100臺北市中正區中山路17號"));
}

// With no rows, none of the three layouts may fail or give a document without pages. The page
// stays blank: not even the sender is printed.
TEST_F(EnvelopeLayouts, AnEmptyResultPreviewsOneEmptyPage) {
  for (int item : {0, 1, 2}) {
    SCOPED_TRACE(item);
    auto layout = reports::MakeEnvelopeReport(item, {}, {q("寄件"), q("松濤宮")});
    static const rpt::FontTextMeasurer measurer;
    const rpt::Document document = rpt::Paginate(layout->QuickRep1, measurer);
    ASSERT_EQ(document.pages.size(), 1u);
    EXPECT_TRUE(document.pages[0].items.empty());
  }
}

}  // namespace
