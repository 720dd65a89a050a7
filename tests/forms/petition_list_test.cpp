// The petition lists over real tables: the persons of a ritual and a range
// of registration days in the window's order, each layout written to PDF
// and read back with poppler, wide names kept whole, and a change of
// layout previewed again without a new query.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "ListWindowSupport.h"
#include "PdfReadBack.h"
#include "PrintoutSupport.h"
#include "SystemTables.h"
#include "calendar/LunarCalendar.h"
#include "forms/FormWindows.h"
#include "forms/TREG_PRNT.h"
#include "framework/TWINLIST.h"
#include "grid/DataGrid.h"
#include "report/FontTextMeasurer.h"
#include "report/PageRenderer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"

using namespace formstest;
using forms::TREG_PRNT;
using pdfread::PrintedAt;

namespace {

systables::Row registration(const char* regNo, const char* day, const char* sesNo) {
  return {{{"REG_NO", regNo}, {"REG_DAY", day}, {"SES_NO", sesNo}, {"FLO_NO", "000001"}}};
}

systables::Row person(const char* regNo, const char* seqNo, const char* name,
                      const char* birthday = "", const char* month = "", const char* day = "",
                      const char* hour = "") {
  return {{{"REG_NO", regNo},
           {"SEQ_NO", seqNo},
           {"MEB_NA", name},
           {"BIR_DAY", birthday},
           {"LUN_YEAR", "癸卯"},
           {"LUN_MON", month},
           {"LUN_DAY", day},
           {"AN_C", "4"},
           {"LUN_TIM", hour}}};
}

class PetitionList : public ListWindowTest {
 protected:
  PetitionList() {
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "光明燈"}}},
                        {{{"SES_NO", "002"}, {"SES_NA", "安太歲"}}}});
    // Out of day order in the file: the window reads them by ritual and day.
    create("REG_MAST", {registration("11512100001", "20261210", "001"),
                        registration("11512010001", "20261201", "001"),
                        registration("11511300001", "20261130", "001"),
                        registration("11512050001", "20261205", "001"),
                        registration("11512110001", "20261211", "001"),
                        registration("11512030001", "20261203", "002"),
                        registration("11512040001", "20261204", "001"),
                        registration("11512020001", "20261202", "")});
  }

  void persons(const std::vector<systables::Row>& rows) { create("RE1_MAST", rows); }

  void standardPersons() {
    persons({person("11512010001", "02", "李四"), person("11512010001", "01", "張三"),
             person("11512050001", "01", "王五"), person("11512100001", "01", "趙六"),
             person("11511300001", "01", "早到"), person("11512110001", "01", "晚到"),
             person("11512030001", "01", "別會"), person("11512020001", "01", "錢七")});
  }

  std::unique_ptr<TREG_PRNT> make() {
    auto w = std::make_unique<TREG_PRNT>(listServices);
    show(*w);
    return w;
  }

  static void setRange(TREG_PRNT& w, QDate from, QDate to) {
    w.DateTimePicker1->setDate(from);
    w.DateTimePicker2->setDate(to);
  }
  static void query(TREG_PRNT& w, const QString& sesNo, QDate from, QDate to) {
    setRange(w, from, to);
    w.DBEdit3->setFocus();
    w.DBEdit3->selectAll();
    QTest::keyClick(w.DBEdit3, Qt::Key_Delete);
    typeInto(w.DBEdit3, sesNo);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    settle();
  }
  static QStringList names(TREG_PRNT& w) {
    QStringList out;
    for (const reports::PetitionPerson& p : w.ResultList().persons) out << p.MEB_NA;
    return out;
  }
  void previewLayout(TREG_PRNT& w, int item) {
    w.RadioGroup1->Item(item)->click();
    w.A_PREVIEW->trigger();
    settle();
  }
};

const QDate kFirst(2026, 12, 1);
const QDate kLast(2026, 12, 10);

TEST_F(PetitionList, ANewWindowAsksForTodaysRegistrations) {
  standardPersons();
  auto w = make();
  EXPECT_EQ(w->windowTitle(), q("疏文名單列印"));
  EXPECT_EQ(w->DateTimePicker1->date(), QDate(2026, 12, 17));
  EXPECT_EQ(w->DateTimePicker2->date(), QDate(2026, 12, 17));
  EXPECT_EQ(w->cdsTerm.FieldByName(q("DATE1")).AsString(), q("20261217"));
  EXPECT_EQ(w->RadioGroup1->ItemIndex(), 3);
  EXPECT_EQ(std::count(w->TermControls.begin(), w->TermControls.end(), w->RadioGroup1), 0);

  // A click on the year takes it whole: the digits typed replace it.
  auto* text = w->DateTimePicker2->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(8, text->height() / 2));
  settle();
  QTest::keyClicks(text, QStringLiteral("2027"));
  settle();
  EXPECT_EQ(w->DateTimePicker2->date(), QDate(2027, 12, 17));
  w->DateTimePicker2->setDate(QDate(2026, 12, 31));
  EXPECT_EQ(w->cdsTerm.FieldByName(q("DATE1")).AsString(), q("20261217"));
  EXPECT_EQ(w->cdsTerm.FieldByName(q("DATE2")).AsString(), q("20261231"));
  QTest::mouseClick(w->btnOK, Qt::LeftButton);  // no ritual: only blank codes, none today
  settle();
  EXPECT_EQ(w->labRCNT->text(), q("0"));
  EXPECT_EQ(lastMessage(*w), q("作業完成！"));
}

TEST_F(PetitionList, FindsThePersonsOfTheRitualAndDaysInRegistrationOrder) {
  standardPersons();
  auto w = make();
  query(*w, q("001"), kFirst, kLast);
  // Both ends included; persons by SEQ_NO within their registration.
  EXPECT_EQ(names(*w), (QStringList{q("張三"), q("李四"), q("王五"), q("趙六")}));
  EXPECT_EQ(w->labRCNT->text(), q("4"));
  if (const QString keep = qEnvironmentVariable("REPORT_SAMPLE_DIR"); !keep.isEmpty())
    w->grab().save(QDir(keep).filePath(QStringLiteral("petition-window.png")));
  w->cdsResult.First();
  EXPECT_EQ(w->cdsResult.FieldByName(q("REG_NO")).AsString(), q("11512010001"));
  EXPECT_EQ(w->cdsResult.FieldByName(q("LUN_YEAR")).AsString(), q("癸卯"));
  EXPECT_EQ(lastMessage(*w), q("作業完成！"));
  EXPECT_EQ(lastColor(*w), wdg::kStatusNavy);
  EXPECT_FALSE(w->DBEdit3->isEnabled() && !w->DBEdit3->isReadOnly());
  EXPECT_FALSE(w->DateTimePicker1->isEnabled());
  EXPECT_TRUE(w->RadioGroup1->isEnabled());

  QTest::mouseClick(w->btnREINQ, Qt::LeftButton);
  settle();
  query(*w, QString(), kFirst, kLast);  // code cleared: the blank-coded registrations
  EXPECT_EQ(names(*w), QStringList{q("錢七")});
}

TEST_F(PetitionList, ARangeEndingBeforeItStartsFindsNothingAndNothingPrints) {
  standardPersons();
  auto w = make();
  catchPreviewsAsPdf(QStringLiteral("petition"));
  query(*w, q("001"), kLast, kFirst);
  EXPECT_EQ(w->labRCNT->text(), q("0"));
  EXPECT_FALSE(w->btnPRT->isEnabled());
  QTest::mouseClick(w->btnPRT, Qt::LeftButton);
  settle();
  EXPECT_TRUE(pdfs.isEmpty());
  EXPECT_TRUE(w->btnOK->isEnabled());
}

TEST_F(PetitionList, EachLayoutPrintsOnItsPaperWithTheRitualsName) {
  standardPersons();
  auto w = make();
  catchPreviewsAsPdf(QStringLiteral("petition"));
  query(*w, q("001"), kFirst, kLast);
  struct Case {
    int item;
    double width, height;  // points
    const char* title;
    QPointF firstName;  // mm from the sheet's corner
    double step;        // from one person to the next, down the column
  };
  const double top = 10 + 19.8;
  const Case cases[] = {{0, 595.3, 841.9, "光明燈名單", {11.9, top + 2.4}, 8.2},
                        {1, 841.9, 595.3, "光明燈名單", {11.9, top + 2.4}, 8.2},
                        {2, 595.3, 841.9, "光明燈疏文名單", {12.1, top + 2.1}, 15.6},
                        {3, 708.7, 1000.6, "光明燈疏文名單", {12.1, top + 1.6}, 16.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    previewLayout(*w, c.item);
    ASSERT_EQ(pdfs.size(), c.item + 1);
    const auto sheets = pdfread::Sheets(pdfs.last());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_NEAR(sheets[0].width, c.width, 0.5);
    EXPECT_NEAR(sheets[0].height, c.height, 0.5);
    const auto pages = pdfread::Words(pdfs.last());
    ASSERT_EQ(pages.size(), 1u);
    QString words;
    for (const pdfread::Word& word : pages[0]) words += word.text;
    for (const QChar ch : q(c.title))  // poppler reads turned lines in its own order
      EXPECT_TRUE(words.contains(ch)) << words.toStdString();
    const QStringList persons{q("張三"), q("李四"), q("王五"), q("趙六")};
    for (int i = 0; i < persons.size(); ++i)
      EXPECT_TRUE(PrintedAt(pages[0], persons[i], c.firstName + QPointF(0, i * c.step)))
          << persons[i].toStdString();
    // The vertical Kai face for the "@" fonts, Kai for all.
    EXPECT_TRUE(pdfread::Tool("pdffonts", {pdfs.last()}).contains("UKaiTW"));
  }
  EXPECT_EQ(previewedOn, (std::vector<int>{1, 1, 1, 1}));  // the program's printer
  EXPECT_EQ(w->labRCNT->text(), q("4"));                   // one query served every layout
}

// A sheet's last column gets its first person: the columns the layout has.
TEST_F(PetitionList, TheNameListsFillTheirColumnsDownThenAcross) {
  struct Case {
    int item;
    int columns, rowsPerColumn;
    double columnWidth;
  };
  const Case cases[] = {{0, 10, 31, 19.0}, {1, 14, 20, 277.0 / 14}, {2, 4, 16, 47.5}};
  QTemporaryDir dir;
  const rpt::FontTextMeasurer measurer;
  cal::LunarCalendar calendar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    reports::PetitionList list{q("光明燈"), {}};
    reports::PetitionPerson person;
    person.MEB_NA = q("王大明");
    list.persons.assign(static_cast<std::size_t>(c.rowsPerColumn * (c.columns - 1)), person);
    person.MEB_NA = q("末尾");
    list.persons.push_back(person);
    auto layout = reports::MakePetitionReport(c.item, list, QDate(2026, 12, 17), calendar);
    const QString pdf = dir.filePath(QStringLiteral("columns%1.pdf").arg(c.item));
    rpt::WritePdf(rpt::Paginate(layout->QuickRep1, measurer), pdf);
    const auto pages = pdfread::Words(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const double nameLeft = c.item == 2 ? 2.1 : 1.9;
    const double nameTop = c.item == 2 ? 2.1 : 2.4;
    EXPECT_TRUE(PrintedAt(pages[0], q("末尾"),
                          {10 + (c.columns - 1) * c.columnWidth + nameLeft, 29.8 + nameTop}));
  }
}
TEST_F(PetitionList, TheB4LinePrintsTheLunarBirthDataFromTheConverter) {
  cal::LunarCalendar calendar;
  struct Case {
    const char* birthday;
    const char* month;
    const char* day;
    const char* monthName;
    const char* dayName;
    const char* age;
  };
  const Case cases[] = {
      {"20230401", "02", "11", "閏  二", "十一", "4"},  // 2023's leap second month
      {"20230301", "02", "10", "二", "初十", "4"},
      {"20231301", "02", "10", "二", "初十", "4"},  // no date: the stored month, no mark
      {"", "12", "30", "十二", "三十", ""},         // no birthday: no age
      {"20261217", "AB", "x", "", "", "1"},         // no numbers: the names of 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.birthday);
    reports::PetitionPerson p;
    p.BIR_DAY = q(c.birthday);
    p.LUN_MON = q(c.month);
    p.LUN_DAY = q(c.day);
    EXPECT_EQ(reports::TREG_PRNTD::MonthName(p, calendar), q(c.monthName));
    EXPECT_EQ(reports::TREG_PRNTD::DayName(p), q(c.dayName));
    EXPECT_EQ(reports::TREG_PRNTD::Age(p, QDate(2026, 12, 17)), q(c.age));
  }
  EXPECT_EQ(reports::HourName(q("1")), q("子"));
  EXPECT_EQ(reports::HourName(q("C")), q("亥"));
  EXPECT_EQ(reports::ZodiacName(q("4")), q("兔"));
  EXPECT_EQ(reports::ZodiacName(q("Z")), q("Z"));  // shown as stored

  persons({person("11512010001", "01", "張三", "20230401", "02", "11", "5")});
  auto w = make();
  catchPreviewsAsPdf(QStringLiteral("petition"));
  query(*w, q("001"), kFirst, kLast);
  previewLayout(*w, 3);
  ASSERT_EQ(pdfs.size(), 1);
  const auto pages = pdfread::Words(pdfs.last());
  ASSERT_EQ(pages.size(), 1u);
  const double line = 10 + 19.8 + 1.6;
  EXPECT_TRUE(PrintedAt(pages[0], q("閏"), {10 + 87.6 + 36.2 - 3 * 12.7, line}));
  EXPECT_TRUE(PrintedAt(pages[0], q("十一"), {10 + 139.2, line}));
  EXPECT_TRUE(PrintedAt(pages[0], q("辰"), {10 + 168.3, line}));
  EXPECT_TRUE(PrintedAt(pages[0], q("4"), {10 + 196.1 + 20.1 - 12.7 / 2, line}));
}

TEST_F(PetitionList, NamesOutsideBig5InWideFieldsPrintWhole) {
  // A site whose registered names are kept wide.
  CreateWideNamePersons(folder.path());
  systables::AppendRows(folder.path(), "RE1_MAST",
                        {{{{"REG_NO", "11512010001"}, {"SEQ_NO", "01"}, {"MEB_NA", "林𡘙堃"}}}});
  auto w = make();
  catchPreviewsAsPdf(QStringLiteral("petition"));
  query(*w, q("001"), kFirst, kLast);
  EXPECT_EQ(names(*w), QStringList{q("林𡘙堃")});
  previewLayout(*w, 2);
  ASSERT_EQ(pdfs.size(), 1);
  // Qt writes no text mapping for the supplementary character, so poppler
  // reads its neighbours only; drawn it is (the sample page shows it).
  const QString text = pdfread::Tool("pdftotext", {pdfs.last(), "-"});
  EXPECT_TRUE(text.contains(q("林")) && text.contains(q("堃"))) << text.toStdString();
  EXPECT_FALSE(text.contains(u'?')) << text.toStdString();
}

// The texts of a grid column, row by row.
QStringList gridColumn(const grid::DataGrid& g, int c) {
  QStringList out;
  for (int r = 0; r < g.Model().rowCount(); ++r)
    out << g.Model().data(g.Model().index(r, c)).toString().trimmed();
  return out;
}

TEST_F(PetitionList, TheGridAndTheRitualEditShowNamesWhereCodesAreStored) {
  persons({person("11512010001", "01", "張三", "", "", "", "1"),
           person("11512010001", "02", "李四", "", "", "", "C"),
           person("11512050001", "01", "王五", "", "", "", "Z"),
           person("11512100001", "01", "趙六")});
  create("SES_MAST",
         {{{{"SES_NO", "001"}, {"SES_NA", "光明燈"}}}, {{{"SES_NO", "003"}, {"SES_NA", ""}}}});
  create("REG_MAST", {registration("11512010001", "20261201", "001"),
                      registration("11512050001", "20261205", "001"),
                      registration("11512100001", "20261210", "003")});
  auto w = make();
  struct Case {
    const char* sesNo;
    QStringList names, zodiac, hours;
    const char* ritual;  // DBEdit3 while the conditions are locked
  };
  const Case cases[] = {
      {"001",
       {q("張三"), q("李四"), q("王五")},
       {q("兔"), q("兔"), q("兔")},
       {q("子"), q("亥"), q("Z")},  // a code that is none shows as stored
       "光明燈"},
      {"003", {q("趙六")}, {q("兔")}, {q("")}, "003"},  // no name: the code
  };
  // Each query makes the result anew; the names come back with it.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.sesNo);
      query(*w, q(c.sesNo), kFirst, kLast);
      EXPECT_EQ(gridColumn(*w->DBGrid1, 2), c.names);
      EXPECT_EQ(gridColumn(*w->DBGrid1, 6), c.zodiac);
      EXPECT_EQ(gridColumn(*w->DBGrid1, 7), c.hours);
      EXPECT_EQ(w->DBEdit3->text(), q(c.ritual));
      // The stored codes stay as they were read.
      w->cdsResult.First();
      EXPECT_EQ(w->cdsResult.FieldByName(q("AN_C")).AsString(), q("4"));
      QTest::mouseClick(w->btnREINQ, Qt::LeftButton);
      settle();
      EXPECT_EQ(w->DBEdit3->text(), q(c.sesNo));  // open again: typed by its code
    }
  }
}

class RitualPicker : public PetitionList {
 protected:
  RitualPicker() {
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "光明燈"}}},
                        {{{"SES_NO", "005"}, {"SES_NA", "安太歲"}}},
                        {{{"SES_NO", "009"}, {"SES_NA", "普渡"}}}});
    standardPersons();
  }
  // Clicks "..." with `typed` in the ritual's edit and, once the picker is
  // up, runs `act` on it; the picker's grid row it opened on.
  int pick(TREG_PRNT& w, const QString& typed,
           const std::function<void(framework::TWINLIST&)>& act) {
    w.DBEdit3->setFocus();
    w.DBEdit3->selectAll();
    QTest::keyClick(w.DBEdit3, Qt::Key_Delete);
    typeInto(w.DBEdit3, typed);
    int openedOn = -1;
    bool shown = false;
    QTimer::singleShot(0, &w, [&] {
      auto* picker = qobject_cast<framework::TWINLIST*>(QApplication::activeModalWidget());
      if (picker == nullptr) return;
      shown = true;
      // The grid finds its current row once the nested event loop runs.
      EXPECT_TRUE(QTest::qWaitFor([&] { return picker->DBGrid1->currentIndex().isValid(); }));
      openedOn = picker->DBGrid1->currentIndex().row();
      EXPECT_EQ(gridColumn(*picker->DBGrid1, 1),
                (QStringList{q("光明燈"), q("安太歲"), q("普渡")}));
      act(*picker);
      settle();
      if (picker->isVisible()) picker->done(-1);
    });
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    settle();
    EXPECT_TRUE(shown);
    return openedOn;
  }
};

TEST_F(RitualPicker, OpensAtTheNearestCodeAndTheChosenOneIsQueried) {
  struct Case {
    const char* typed;
    int openedOn;
    std::function<void(framework::TWINLIST&)> act;
    const char* sesNo;
  };
  const auto enter = [](framework::TWINLIST& p) { QTest::keyClick(p.DBGrid1, Qt::Key_Return); };
  const Case cases[] = {
      {"004", 1, enter, "005"},
      {"", 0,
       [](framework::TWINLIST& p) {
         QTest::keyClick(p.DBGrid1, Qt::Key_Down);
         QTest::keyClick(p.DBGrid1, Qt::Key_Down);
         settle();
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
       },
       "009"},
      {"002", 1, [](framework::TWINLIST& p) { QTest::keyClick(p.DBGrid1, Qt::Key_Escape); },
       "002"},  // cancelled: what was typed stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto w = make();
    EXPECT_EQ(pick(*w, q(c.typed), c.act), c.openedOn);
    w->DBEdit3->clearFocus();
    w->DateTimePicker1->setFocus();
    settle();
    EXPECT_EQ(w->cdsTerm.FieldByName(q("SES_NO")).AsString().trimmed(), q(c.sesNo));
    EXPECT_EQ(w->DBEdit3->text().trimmed(), q(c.sesNo));  // open conditions show the code
    EXPECT_TRUE(w->isVisible());                          // Esc closed the picker only
  }
  // The chosen ritual is what the query and the layouts use.
  auto w = make();
  catchPreviewsAsPdf(QStringLiteral("petition"));
  setRange(*w, kFirst, kLast);
  pick(*w, q("0"), enter);
  QTest::mouseClick(w->btnOK, Qt::LeftButton);
  settle();
  EXPECT_EQ(names(*w), (QStringList{q("張三"), q("李四"), q("王五"), q("趙六")}));
  EXPECT_EQ(w->DBEdit3->text(), q("光明燈"));
  EXPECT_EQ(w->ResultList().ritual, q("光明燈"));
}

TEST_F(PetitionList, ConditionsChangedSinceTheQueryAreNotPrinted) {
  standardPersons();
  auto w = make();
  catchPreviewsAsPdf(QStringLiteral("petition"));
  query(*w, q("001"), kFirst, kLast);
  // A change that the locked controls cannot make, but a picker could.
  w->cdsTerm.Edit();
  w->cdsTerm.FieldByName(q("SES_NO")).SetAsString(q("002"));
  w->A_PREVIEW->trigger();
  settle();
  EXPECT_TRUE(pdfs.isEmpty());
  EXPECT_EQ(lastMessage(*w), q("請重按【條件確定】！"));
  EXPECT_EQ(lastColor(*w), QColor(255, 0, 0));
  EXPECT_EQ(w->cdsTerm.State(), ds::DataSetState::Edit);  // back in edit for the next try
}

TEST_F(PetitionList, TheMainWindowsMenuOpensOneInstance) {
  standardPersons();
  ExpectMenuOpensOneInstance("REG_PRNT", "疏文名單列印");
}

}  // namespace
