// The registration slip over real tables: one A5 page with the ritual,
// the household's address and head, a line per person, the fee, the
// committee, the staff member, the number and the day; read back from its
// PDF with poppler. And the window's printer for it: the first print asks,
// later ones reuse the printer, a cancelled dialog prints nothing.
#include <QDir>
#include <QTemporaryDir>

#include "FormsTestSupport.h"
#include "PdfReadBack.h"
#include "PrintoutSupport.h"
#include "RegistrationTestSupport.h"
#include "SystemTables.h"
#include "forms/SlipPrint.h"
#include "report/FontTextMeasurer.h"
#include "report/PageRenderer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"
#include "report/ReportPrinter.h"
#include "reports/RegistrationSlip.h"

using namespace formstest;
using pdfread::PrintedAt;
using reports::TREG_MASTB;

namespace {

// A fixed day keeps the expected ages from changing with the date of the run.
const QDate kToday(2026, 12, 17);
// The page margin in mm. Positions within a band are added to it to get positions on the sheet.
constexpr double kMargin = 9.91;

class RegistrationSlip : public WindowTest {
 protected:
  RegistrationSlip() {
    // Registration 11303050001 uses codes that these tables resolve. 11303050002 uses ritual and
    // staff code 099, which neither table has, and a household with a foreign address.
    create(
        "CT2_MAST",
        {{{{"SEC_NO", "100"}, {"CTY_AL", "中正"}, {"CTY_NA", "臺北市中正區"}, {"IS_SEC", "1"}}}});
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "光明燈"}}}});
    create("EMP_MAST", {{{{"EMP_NO", "007"}, {"EMP_NA", "林小姐"}}}});
    create("FLO_MAST", {{{{"FLO_NO", "000001"},
                          {"FLO_NA", "王大明"},
                          {"SEC_NO", "100"},
                          {"ROAD", "重慶南路一段"},
                          {"NO_BGN", "12"}}},
                        {{{"FLO_NO", "000002"},
                          {"FLO_NA", "外國人"},
                          {"SEC_NO", "100"},
                          {"ROAD", "中山路"},
                          {"ADDR_C", "1"},
                          {"E_ADDR", "12 Main St, Boston MA"}}}});
    create("REG_MAST", {{{{"REG_NO", "11303050001"},
                          {"REG_DAY", "20240305"},
                          {"REC_NO", "R0000001"},
                          {"FLO_NO", "000001"},
                          {"SES_NO", "001"},
                          {"REG_FEE", "12345"},
                          {"EMP_NO", "007"}}},
                        {{{"REG_NO", "11303050002"},
                          {"REG_DAY", "20240305"},
                          {"FLO_NO", "000002"},
                          {"SES_NO", "099"},
                          {"REG_FEE", "600"},
                          {"EMP_NO", "099"}}}});
    // Names kept wide: one outside the code page prints whole.
    CreateWideNamePersons(folder.path());
    // The lunar month and day are the same for everybody; the name, birthday, lunar year and hour
    // vary, since the tests look at how those print.
    auto person = [](const char* regNo, const char* seq, const char* name, const char* birthday,
                     const char* year, const char* hour) {
      return systables::Row{{{"REG_NO", regNo},
                             {"SEQ_NO", seq},
                             {"MEB_NA", name},
                             {"BIR_DAY", birthday},
                             {"LUN_YEAR", year},
                             {"LUN_MON", "02"},
                             {"LUN_DAY", "11"},
                             {"LUN_TIM", hour}}};
    };
    // Appended to the table made just above instead of created anew, which keeps its wide name
    // column. The second person has no birthday, to test the missing age, and hour Z stands for no
    // known hour, to test a code printed as it is.
    systables::AppendRows(folder.path(), "RE1_MAST",
                          {person("11303050001", "01", "王大明", "19600101", "己亥", "1"),
                           person("11303050001", "02", "林𡘙堃", "", "", "C"),
                           person("11303050001", "03", "王小寶", "20260301", "丙午", "Z"),
                           person("11303050002", "01", "外國人", "19800101", "己未", "")});
  }

  // The slip of a registration, read as the registration window holds it.
  reports::RegistrationSlip load(const char* regNo) {
    auto master = open("REG_MAST", q("REG_MAST"));
    auto detail = open("RE1_MAST", q("RE1_MAST"));
    // The master must stand on the registration before the slip is loaded. EXPECT, not ASSERT,
    // because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(master->FindKey({q(regNo)}));
    // The same number at both ends limits the detail rows to the persons of this one registration.
    detail->SetRange({q(regNo)}, {q(regNo)});
    return reports::LoadRegistration(*master, *detail);
  }

  // The slip written to PDF; its pages.
  rpt::Document write(TREG_MASTB& slip, const QString& name) {
    // Two views of one pagination: the returned document lets a test find texts by the control
    // that printed them, and the PDF shows what another program reads from the file. The path
    // stays in pdf, which the next call overwrites.
    static const rpt::FontTextMeasurer measurer;
    rpt::Document document = rpt::Paginate(slip.QuickRep1, measurer);
    pdf = QDir(pdfDir.path()).filePath(name + ".pdf");
    rpt::WritePdf(document, pdf);
    KeepSample(document, pdf, name);
    return document;
  }

  // Texts come in page order, and a control that printed nothing adds no entry. Three persons can
  // therefore give a list of two ages.
  static QStringList values(const rpt::Page& page, const char* source) {
    QStringList out;
    for (const rpt::TextItem& t : TextsOf(page, q(source))) out << t.text;
    return out;
  }

  QTemporaryDir pdfDir;
  QString pdf;
};

TEST_F(RegistrationSlip, ThreePersonsPrintOnOneA5PageBetweenOneHeaderAndOneFooter) {
  const reports::RegistrationSlip data = load("11303050001");
  EXPECT_EQ(data.ritual, q("光明燈"));
  EXPECT_EQ(data.staff, q("林小姐"));
  EXPECT_EQ(data.household, q("王大明"));
  EXPECT_EQ(data.address, q("臺北市中正區重慶南路一段12號"));  // no section on the slip
  ASSERT_EQ(data.persons.size(), 3u);

  TREG_MASTB slip(data, q("松濤宮"), kToday);
  const rpt::Document document = write(slip, QStringLiteral("slip"));
  const auto sheets = pdfread::Sheets(pdf);
  ASSERT_EQ(sheets.size(), 1u);
  // In points: 148 mm * 72 / 25.4 is 419.5, and 210 mm is 595.3.
  EXPECT_NEAR(sheets[0].width, 419.5, 0.5);  // A5
  EXPECT_NEAR(sheets[0].height, 595.3, 0.5);

  const rpt::Page& page = document.pages[0];
  EXPECT_EQ(values(page, "QRDBText1"), QStringList{q("光明燈")});
  EXPECT_EQ(values(page, "QRDBText3"), QStringList{q("王大明")});
  EXPECT_EQ(values(page, "QRDBText4"), (QStringList{q("王大明"), q("林𡘙堃"), q("王小寶")}));
  // Codes 1 and C print as the first and last of the twelve double hours; the unknown Z prints
  // unchanged.
  EXPECT_EQ(values(page, "QRDBText8"), (QStringList{q("子"), q("亥"), q("Z")}));
  // No birthday, no age; born this year, 1.
  EXPECT_EQ(values(page, "QRLabel7"), (QStringList{q("67"), q("1")}));
  EXPECT_EQ(values(page, "QRDBText9"), QStringList{q("12,345")});
  EXPECT_EQ(values(page, "QRLabel14"), QStringList{q("松濤宮 管理委員會")});
  EXPECT_EQ(values(page, "QRDBText14"), QStringList{q("林小姐")});
  EXPECT_EQ(values(page, "QRDBText13"), QStringList{q("11303050001")});
  // 2024 - 1911 gives year 113. Year, month and day are three separate controls, hence the three
  // lists joined.
  EXPECT_EQ(values(page, "QRDBText10") + values(page, "QRDBText11") + values(page, "QRDBText12"),
            (QStringList{q("113"), q("03"), q("05")}));
  for (const rpt::TextItem& t : TextsOf(page, q("QRDBText1"))) {
    EXPECT_EQ(t.style.pointSize, 22);
    EXPECT_TRUE(t.style.bold && t.style.vertical);
    // Half of the 148 mm page width.
    EXPECT_NEAR(t.box.center().x(), 74.0, 0.1);  // centred across the band
  }

  // Read back: the persons' lines one under the other, below the header.
  const auto words = pdfread::Words(pdf);
  ASSERT_EQ(words.size(), 1u);
  // Margin, header band and the offset to the first person: 9.91 + 31.2 + 4.0 = 45.11 mm from the
  // top. Each further person is 8.5 mm lower, so the third starts 17.0 below the first.
  const double firstLine = kMargin + 31.2 + 4.0;
  EXPECT_TRUE(PrintedAt(words[0], q("王大明"), {kMargin + 5.3, firstLine + 1.6}));
  EXPECT_TRUE(PrintedAt(words[0], q("林"), {kMargin + 5.3, firstLine + 8.5 + 1.6}));
  EXPECT_TRUE(PrintedAt(words[0], q("王小寶"), {kMargin + 5.3, firstLine + 17.0 + 1.6}));
  EXPECT_TRUE(PrintedAt(words[0], q("臺北"), {kMargin + 4.2, kMargin + 15.3}));
  // The footer is measured from the bottom edge: its band starts at 210 - 9.91 - 41.5 = 158.59 mm,
  // and this text lies 34.4 below that. It stays there however many persons are printed above.
  EXPECT_TRUE(PrintedAt(words[0], q("中華民國"), {kMargin + 5.8, 210 - kMargin - 41.5 + 34.4}));
  EXPECT_TRUE(PrintedAt(words[0], q("功名顯達"), {kMargin + 5.0, 210 - kMargin - 41.5 + 1.9}));
  // The dash sends the text to standard output, which Tool returns.
  const QString all = pdfread::Tool("pdftotext", {pdf, "-"});
  EXPECT_TRUE(all.contains(q("堃"))) << all.toStdString();
  EXPECT_FALSE(all.contains(u'?')) << all.toStdString();  // never a '?' for 𡘙
}

TEST_F(RegistrationSlip, UnknownCodesPrintAsCodesAndAForeignAddressAsStored) {
  const reports::RegistrationSlip data = load("11303050002");
  EXPECT_EQ(data.ritual, q("099"));
  EXPECT_EQ(data.staff, q("099"));
  // The household also has a section and a road; the stored foreign address replaces the one built
  // from them.
  EXPECT_EQ(data.address, q("12 Main St, Boston MA"));
  TREG_MASTB slip(data, q("松濤宮"), kToday);
  const rpt::Document document = write(slip, QStringLiteral("slip-foreign"));
  ASSERT_EQ(document.pages.size(), 1u);
  EXPECT_EQ(values(document.pages[0], "QRDBText1"), QStringList{q("099")});
  EXPECT_EQ(values(document.pages[0], "QRDBText2"), QStringList{q("12 Main St, Boston MA")});
  EXPECT_EQ(values(document.pages[0], "QRDBText9"), QStringList{q("600")});
}

TEST(RegistrationSlipTexts, FeeAgeAndTheRepublicsDate) {
  // Fees print in whole units, so 1234567.4 loses its fraction, and the sign takes no part in the
  // grouping: -1234 becomes -1,234, not -,1,234.
  const std::pair<double, const char*> fees[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567.4, "1,234,567"}, {-1234, "-1,234"}};
  for (auto [fee, text] : fees) EXPECT_EQ(TREG_MASTB::FeeText(fee), q(text)) << fee;
  // Age counts the birth year as one: 2026 - 1960 + 1 = 67. Only the years matter, so a birthday
  // of 31 December 2026, still ahead of kToday, already gives 1.
  EXPECT_EQ(TREG_MASTB::Age(q("19600101"), kToday), q("67"));
  EXPECT_EQ(TREG_MASTB::Age(q("20261231"), kToday), q("1"));
  EXPECT_EQ(TREG_MASTB::Age(q(""), kToday), QString());
  EXPECT_EQ(TREG_MASTB::RocParts(q("20240305")), (QStringList{q("113"), q("03"), q("05")}));
  // 1912 is year 1 of the Republic and is padded to three digits. An empty day still gives three
  // parts, all empty, so callers can index them without a check.
  EXPECT_EQ(TREG_MASTB::RocParts(q("19120101")), (QStringList{q("001"), q("01"), q("01")}));
  EXPECT_EQ(TREG_MASTB::RocParts(q("")), (QStringList{q(""), q(""), q("")}));
}

TEST_F(RegistrationSlip, TheFirstPrintAsksForThePrinterAndLaterOnesReuseIt) {
  // One fake serves as all three collaborators of the printer. It counts the dialogs in asked and
  // the finished prints in printedOn; answer is the index of the printer the dialog picks, and
  // without one the dialog is cancelled.
  SlipPrinters printers(pdfDir.path());
  rpt::ReportPrinter printer(printers, printers, printers);
  QString window;  // the printer name a registration window keeps
  // The name is passed by reference: a successful print stores the chosen printer in it, and a
  // cancelled one leaves it empty.
  auto print = [&](QString& printerName) {
    TREG_MASTB slip(load("11303050001"), q("松濤宮"), kToday);
    return reports::PrintSlip(slip.QuickRep1, printer, printerName);
  };
  // Cancelled: nothing printed, and the next print asks again.
  EXPECT_FALSE(print(window));
  EXPECT_EQ(printers.asked, 1);
  EXPECT_TRUE(printers.printedOn.isEmpty());
  EXPECT_TRUE(window.isEmpty());

  printers.answer = 0;
  EXPECT_TRUE(print(window));
  EXPECT_EQ(printers.asked, 2);
  EXPECT_EQ(window, q("EPSON LQ-690"));
  printers.answer = -1;  // a dialog now would cancel
  EXPECT_TRUE(print(window));
  EXPECT_EQ(printers.asked, 2);
  EXPECT_EQ(printers.printedOn, (QStringList{q("EPSON LQ-690"), q("EPSON LQ-690")}));
  // The PDFs are numbered by print, so 2.pdf comes from the print that reused the printer.
  EXPECT_EQ(pdfread::Sheets(pdfDir.filePath(QStringLiteral("2.pdf"))).size(), 1u);

  // Another window asks for itself; a printer gone is asked for again.
  QString other;
  // The answer is still -1, so the dialog is cancelled and the print returns false; the higher
  // count shows that it did ask. The remembered printer belongs to the name passed in, not to the
  // ReportPrinter.
  EXPECT_FALSE(print(other));
  EXPECT_EQ(printers.asked, 3);
  // A name that matches no installed printer is treated like an empty one: the dialog opens
  // instead of the print going nowhere.
  QString gone = q("Canon gone");
  EXPECT_FALSE(print(gone));
  EXPECT_EQ(printers.asked, 4);
}

}  // namespace

namespace {

// The registration window's "列印" as the main window wires it.
class SlipFromTheWindow : public formstest::RegistrationTest {
 protected:
  SlipFromTheWindow() : printers(pdfDir.path()), printer(printers, printers, printers) {
    // Left without rows, since this test looks at no address. The registration below stores only
    // codes for its ritual and staff member, yet the slip is expected to show their names.
    create("CT2_MAST");
    create("REG_MAST", {{{{"REG_NO", "11406010001"},
                          {"REG_DAY", "20250601"},
                          {"FLO_NO", "000001"},
                          {"SES_NO", "0002"},
                          {"REG_FEE", "1200"},
                          {"EMP_NO", "002"}}}});
    const char* regNo = "11406010001";
    create("RE1_MAST",
           {{{{"REG_NO", regNo}, {"SEQ_NO", "01"}, {"MEB_NA", "陳大文"}, {"LUN_TIM", "C"}}},
            {{{"REG_NO", regNo}, {"SEQ_NO", "02"}, {"MEB_NA", "陳小明"}}}});
  }

  // One print from the window; the words of what came out, if anything did.
  QString printOnce() {
    // The count of finished prints tells a cancelled dialog from a print: unchanged, the result is
    // an empty string; otherwise the new count is also the number of the PDF to read.
    const qsizetype before = printers.printedOn.size();
    w->A_PRN->trigger();
    settle();
    if (printers.printedOn.size() == before) return {};
    return pdfread::Tool(
        "pdftotext",
        {pdfDir.filePath(QStringLiteral("%1.pdf").arg(printers.printedOn.size())), "-"});
  }

  // Keep this order of members: they are built from top to bottom, the fake printers need the
  // folder's path and the report printer needs the fake printers.
  QTemporaryDir pdfDir;
  formstest::SlipPrinters printers;
  rpt::ReportPrinter printer;
};

TEST_F(SlipFromTheWindow, PrintsTheShownRegistrationAskingForThePrinterOnce) {
  start();
  w->SetPrintSlip(forms::SlipPrintOn(printer, q("松濤寺")));
  ASSERT_EQ(w->cdsMaster.FieldByName(q("REG_NO")).AsString(), q("11406010001"));
  EXPECT_TRUE(w->A_PRN->isEnabled());
  // Remembered because the slip prints every person of the registration; the check at the end
  // shows that reading them did not move the row the user stands on.
  const QString shownPerson = w->cdsDetail.FieldByName(q("SEQ_NO")).AsString();
  EXPECT_EQ(printOnce(), QString());  // the dialog cancelled: nothing printed
  EXPECT_EQ(printers.asked, 1);

  // Index 1 picks the second printer, the HP LaserJet expected below.
  printers.answer = 1;
  const QString slip = printOnce();
  // poppler reads the turned characters one by one, in its own order.
  for (const char* text : {"中元普渡", "陳大文", "陳小明", "黃志明", "松濤寺管理委員會"})
    for (const QChar c : q(text)) EXPECT_TRUE(slip.contains(c)) << text;
  // These run horizontally, so they come back from the PDF as whole strings and need no check by
  // character. 114 is the Republic's year for 2025.
  for (const char* text : {"1,200", "11406010001", "114"})
    EXPECT_TRUE(slip.contains(q(text))) << text << "\n" << slip.toStdString();
  // The window keeps the name itself, which is why the next print opens no dialog and asked stays
  // at 2.
  EXPECT_EQ(w->SlipPrinterName, q("HP LaserJet"));
  EXPECT_FALSE(printOnce().isEmpty());  // the same printer, without asking
  EXPECT_EQ(printers.asked, 2);
  EXPECT_EQ(printers.printedOn, (QStringList{q("HP LaserJet"), q("HP LaserJet")}));
  // The window stays on its registration and person.
  EXPECT_EQ(w->cdsMaster.FieldByName(q("REG_NO")).AsString(), q("11406010001"));
  EXPECT_EQ(w->cdsDetail.FieldByName(q("SEQ_NO")).AsString(), shownPerson);
}

}  // namespace
