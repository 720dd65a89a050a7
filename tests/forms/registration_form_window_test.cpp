// The registration-form window over real tables: its defaults, the range
// and the zodiac and ritual filters, the number of offerings taken by the
// query, and the barcode and layout chosen after it reaching the preview.
#include <QRadioButton>

#include "BarcodeReadBack.h"
#include "ListWindowSupport.h"
#include "PdfReadBack.h"
#include "SystemTables.h"
#include "forms/TMEB_PRNT.h"

using namespace formstest;
using forms::TMEB_PRNT;

namespace {

// Each household gets the same section and road, so only its number, its members' zodiacs and its
// rituals can decide whether a query picks it.
systables::Row household(const char* floNo, const char* name) {
  return {{{"FLO_NO", floNo}, {"FLO_NA", name}, {"SEC_NO", "100"}, {"ROAD", "中山路"}}};
}

// AN_C holds the zodiac code that the zodiac filter is matched against; it belongs to a person, so
// a household qualifies through its members.
systables::Row member(const char* floNo, const char* seqNo, const char* name, const char* zodiac) {
  return {{{"FLO_NO", floNo}, {"SEQ_NO", seqNo}, {"MEB_NA", name}, {"AN_C", zodiac}}};
}

class FormWindow : public ListWindowTest {
 protected:
  FormWindow() {
    create("CT2_MAST", {{{{"SEC_NO", "100"}, {"CTY_NA", "臺北市中正區"}, {"IS_SEC", "1"}}}});
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "光明燈"}}}});
    create("SYS_MAST", {{{{"SEQ_NO", "001"},
                          {"PAGE_HDR", "一一五年光明燈報名表"},
                          {"PAGE_FTR", "請寄回"},
                          {"QOR_ADDR", "寺前路1號"}}}});
    // Stored out of order (3, 1, 2, 4), so the ascending lists the tests expect cannot come from
    // the order of appending. Household 000004 has no member and no ritual below: it can appear
    // only while both filters are off.
    create("FLO_MAST", {household("000003", "陳三"), household("000001", "王一"),
                        household("000002", "林二"), household("000004", "張四")});
    create("MEB_MAST", {member("000001", "01", "王一", "1"), member("000002", "01", "林二", "5"),
                        member("000002", "02", "林小", "3"), member("000003", "01", "陳三", "7")});
    // Rituals are held per household, not per member. 000001 has none, which is what separates it
    // from 000002 once both filters are on.
    create("FSS_MAST", {{{{"FLO_NO", "000002"}, {"SES_NO", "001"}}},
                        {{{"FLO_NO", "000003"}, {"SES_NO", "001"}}}});
  }

  std::unique_ptr<TMEB_PRNT> make() {
    auto w = std::make_unique<TMEB_PRNT>(listServices, q("松濤宮"));
    show(*w);
    return w;
  }
  static QString term(TMEB_PRNT& w, const char* name) {
    return w.cdsTerm.FieldByName(QString::fromLatin1(name)).AsString();
  }
  // Edit is called only from Browse, so a second call carries on with the edit the first one
  // opened. Nothing is posted here: the query has to take the values while they are still pending.
  static void setTerm(TMEB_PRNT& w, const char* name, const QString& value) {
    if (w.cdsTerm.State() == ds::DataSetState::Browse) w.cdsTerm.Edit();
    w.cdsTerm.FieldByName(QString::fromLatin1(name)).SetAsString(value);
  }
  // Each code becomes a posted row of its own; an empty list leaves the picker's dataset
  // untouched.
  static void choose(cds::ClientDataSet& list, const char* field, const QStringList& codes) {
    for (const QString& c : codes) {
      list.Append();
      list.FieldByName(QString::fromLatin1(field)).SetAsString(c);
      list.Post();
    }
  }
  // Keeps the order of the result, so comparing with an expected list checks the sorting as well
  // as the choice.
  static QStringList numbers(TMEB_PRNT& w) {
    QStringList out;
    for (const reports::FormHousehold& h : w.ResultHouseholds()) out << h.FLO_NO;
    return out;
  }
  static void query(TMEB_PRNT& w) {
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    settle();
  }
};

TEST_F(FormWindow, OpensWithTheWholeRangeAndTheParametersTexts) {
  auto w = make();
  EXPECT_EQ(w->windowTitle(), q("報名單列印"));
  EXPECT_EQ(term(*w, "FLO_NO1"), q("000001"));
  EXPECT_EQ(term(*w, "FLO_NO2"), q("000004"));
  EXPECT_EQ(term(*w, "PAGE_HDR"), q("一一五年光明燈報名表"));
  EXPECT_EQ(term(*w, "PAGE_FTR"), q("請寄回"));
  EXPECT_EQ(term(*w, "ITEM1"), q("光明燈"));
  EXPECT_EQ(term(*w, "ITEM2"), q("安太歲"));
  EXPECT_EQ(w->RadioGroup1->ItemIndex(), 2);
  EXPECT_EQ(w->RadioGroup2->ItemIndex(), 0);
  EXPECT_FALSE(w->CheckBox3->isChecked());
  // One field, two readings: its string is the number 000001, its display text the name of that
  // household.
  EXPECT_EQ(w->cdsTerm.FieldByName(q("FLO_NO1")).DisplayText(), q("王一"));
}

TEST_F(FormWindow, TheRangeAndTheFiltersChooseTheHouseholds) {
  struct Case {
    const char* from;
    const char* to;
    QStringList zodiacs, rituals;  // empty: that filter off
    QStringList expected;
  };
  // Both filters must hold: zodiacs 1 and 5 pick 000001 and 000002, ritual 001 picks 000002 and
  // 000003, and together they leave 000002. A range from 000003 to 000002 is not turned round; it
  // finds nothing.
  const Case cases[] = {
      {"000001", "000004", {}, {}, {q("000001"), q("000002"), q("000003"), q("000004")}},
      {"000002", "000003", {}, {}, {q("000002"), q("000003")}},
      {"000003", "000002", {}, {}, {}},
      {"000001", "000004", {q("1"), q("5")}, {}, {q("000001"), q("000002")}},
      {"000001", "000004", {q("1"), q("5")}, {q("001")}, {q("000002")}},
      {"000001", "000004", {}, {q("001")}, {q("000002"), q("000003")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + std::string("-") + c.to);
    // A new window for each case: a query that shows rows disables the pickers, and codes chosen
    // for one case would stay in the lists for the next.
    auto w = make();
    setTerm(*w, "FLO_NO1", q(c.from));
    setTerm(*w, "FLO_NO2", q(c.to));
    // Checked means that the filter is off, so the box follows from the list being empty.
    w->CheckBox1->setChecked(c.zodiacs.isEmpty());
    w->CheckBox2->setChecked(c.rituals.isEmpty());
    choose(w->cdsANI, "AN_C", c.zodiacs);
    choose(w->cdsSES, "SES_NO", c.rituals);
    query(*w);
    EXPECT_EQ(numbers(*w), c.expected);
    // Expected for the empty result too: finding no household still counts as a finished query.
    EXPECT_EQ(lastMessage(*w), q("作業完成！"));
    if (!c.expected.isEmpty()) {
      // Rows shown: the pickers shut, the layout and barcode still open.
      EXPECT_FALSE(w->btnButton1->isEnabled());
      EXPECT_FALSE(w->btnButton2->isEnabled());
      EXPECT_TRUE(w->RadioGroup1->isEnabled());
      EXPECT_TRUE(w->CheckBox3->isEnabled());
      EXPECT_FALSE(w->RadioGroup2->isEnabled());
    }
  }
}

TEST_F(FormWindow, TheQueryTakesTheOfferingsAndThePreviewTheBarcodeAndLayout) {
  auto w = make();
  catchPreviewsAsPdf(QStringLiteral("form-window"));
  setTerm(*w, "FLO_NO2", q("000002"));
  // Has to come before the query, which reads the number of offerings and then disables this
  // group. The second button has index 1, the value ITEM_N shows below.
  w->RadioGroup2->Item(1)->click();
  query(*w);
  EXPECT_EQ(w->cdsTerm.FieldByName(q("ITEM_N")).AsInteger(), 1);
  const reports::FormTexts texts = w->Texts();
  EXPECT_EQ(texts.sender, q("寺前路1號"));
  EXPECT_EQ(texts.organisation, q("松濤宮"));

  std::vector<rpt::Document> documents;
  // Paginating inside the callback lays the pages out with the barcode and layout in force when
  // the preview is triggered.
  onPreview = [&](rpt::Report& report) {
    static const rpt::FontTextMeasurer measurer;
    documents.push_back(rpt::Paginate(report, measurer));
  };
  w->CheckBox3->setChecked(true);  // after the query: no new one needed
  w->RadioGroup1->Item(0)->click();
  w->A_PREVIEW->trigger();
  settle();
  ASSERT_EQ(documents.size(), 1u);
  ASSERT_EQ(documents[0].pages.size(), 2u);
  // 279.4 mm is 11 inches, the page height of the first layout; the window opens on the third.
  EXPECT_NEAR(documents[0].pages[0].sizeMm.height(), 279.4, 0.1);
  const QStringList expected{q("000001"), q("000002")};
  for (std::size_t i = 0; i < 2; ++i) {
    // At 300 dpi a length in mm becomes pixels as mm / 25.4 * 300. The strip starts at 112 across
    // and 1328 down, is 628 wide and one pixel high: a single scan line through the bars is enough
    // to read the digits.
    const QImage image = rpt::RenderPageImage(documents[0].pages[i], 300);
    const QImage row =
        image.copy(static_cast<int>(9.5 / 25.4 * 300), static_cast<int>((106.4 + 6.1) / 25.4 * 300),
                   static_cast<int>(53.2 / 25.4 * 300), 1);
    EXPECT_EQ(barcoderead::DigitsOf(barcoderead::ReadRow(row, 0).values),
              expected[static_cast<qsizetype>(i)]);
  }
}

TEST_F(FormWindow, TheMainWindowsMenuOpensOneInstance) {
  ExpectMenuOpensOneInstance("MEB_PRNT", "報名單列印");
}

}  // namespace
