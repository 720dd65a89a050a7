// The registration slip: what it reads and how it lies on the A5 page.
#include "reports/RegistrationSlip.h"

#include <QLocale>
#include <cmath>

#include "data/TCB4Table.h"
#include "dataset/DataSet.h"
#include "framework/ResultRows.h"
#include "report/FontTextMeasurer.h"
#include "report/ReportJobs.h"
#include "report/ReportPrinter.h"
#include "reports/PetitionReport.h"
#include "reports/PrintRules.h"

namespace reports {

namespace {

// Turns one registration into a filled RegistrationSlip and prints it on an A5 page.
// LoadRegistration copies the current master row and the detail rows, then swaps codes for names
// through the opened code tables; a missing field reads as empty text. TREG_MASTB keeps the slip
// and a cursor over its persons, and AddSlipBands lays out fields whose lambdas fetch from them
// only while the report runs. The slip and cursor must therefore live as long as the report.
// PrintSlip takes the finished report and remembers the printer chosen.
QString text(const ds::DataSet& dataSet, const char* name) {
  const ds::Field* field = dataSet.FindField(QString::fromLatin1(name));
  return field ? field->AsString().trimmed() : QString();
}

// A table of the connection on its code tag, open while the object lives.
class CodeTable {
 public:
  // Open comes last, once database, file, tag and options are set; the tag chosen here is the key
  // that FindKey searches in LoadRegistration.
  CodeTable(const QString& databaseName, const char* file, const char* tag) {
    table_.SetDatabaseName(databaseName);
    table_.SetTableName(QString::fromLatin1(file));
    table_.SetIndexName(QString::fromLatin1(tag));
    table_.SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                      data::toInvalidDatesAsNull);
    table_.Open();
  }
  ~CodeTable() { table_.Close(); }
  CodeTable(const CodeTable&) = delete;
  CodeTable& operator=(const CodeTable&) = delete;

  // The name a code shows by; the code itself when the table has none.
  QString NameOf(const char* keyField, const QString& code, const char* nameField) {
    // A code not found gives an empty string, and so does a name of blanks only after trimming;
    // both fall back to the code, so the slip still shows something.
    const QString name =
        table_.Lookup(QString::fromLatin1(keyField), code, QString::fromLatin1(nameField))
            .toString()
            .trimmed();
    return name.isEmpty() ? code : name;
  }
  // For callers that need several columns of one row, where NameOf fetches just one.
  data::TCB4Table& Table() { return table_; }

 private:
  data::TCB4Table table_;
};

// The values go in by position, so their order must follow AddressParts. E_ADDR bypasses text()
// and keeps its blanks as stored.
AddressParts householdAddress(const ds::DataSet& floMast) {
  return {text(floMast, "SEC_NO"),  text(floMast, "ROAD"),
          text(floMast, "LANE"),    text(floMast, "ALLEY"),
          text(floMast, "NO_BGN"),  text(floMast, "NO_BGN1"),
          text(floMast, "FL_ROOM"), floMast.FieldByName(QStringLiteral("E_ADDR")).AsString(),
          text(floMast, "ADDR_C")};
}

}  // namespace

// Building this opens the three code tables in the order the members are declared. If a later one
// throws, those already built are closed by their destructors.
struct RegistrationLookups::Tables {
  explicit Tables(const QString& databaseName)
      : rituals(databaseName, "SES_MAST.dbf", "SES_MAST"),
        staff(databaseName, "EMP_MAST.dbf", "EMP_MAST"),
        households(databaseName, "FLO_MAST.dbf", "FLO_MAST"),
        addresses(databaseName) {}
  CodeTable rituals, staff, households;
  AddressComposer addresses;
};

RegistrationLookups::RegistrationLookups(const QString& databaseName)
    : tables_(std::make_unique<Tables>(databaseName)) {}

// Defined here because unique_ptr can delete Tables only where the type is complete; the header
// merely declares it.
RegistrationLookups::~RegistrationLookups() = default;

// Opens the lookup tables for this one slip and closes them on return. The slip holds its own
// strings, so it outlives them.
RegistrationSlip LoadRegistration(ds::DataSet& master, ds::DataSet& detail,
                                  const QString& databaseName) {
  RegistrationLookups lookups(databaseName);
  return LoadRegistration(master, detail, lookups);
}

RegistrationSlip LoadRegistration(ds::DataSet& master, ds::DataSet& detail,
                                  RegistrationLookups& lookups) {
  RegistrationLookups::Tables& tables = *lookups.tables_;
  RegistrationSlip slip;
  slip.REG_NO = text(master, "REG_NO");
  slip.REG_DAY = text(master, "REG_DAY");
  slip.REC_NO = text(master, "REC_NO");
  slip.FLO_NO = text(master, "FLO_NO");
  slip.SES_NO = text(master, "SES_NO");
  slip.EMP_NO = text(master, "EMP_NO");
  // Without the field the fee keeps its default of 0.
  if (const ds::Field* fee = master.FindField(QStringLiteral("REG_FEE")))
    slip.REG_FEE = fee->AsFloat();
  // The lambda reads whichever row detail stands on at each call. The values follow the member
  // order of SlipPerson, so a member added there must be added here in the same place.
  framework::ForEachResultRow(detail, [&] {
    slip.persons.push_back({text(detail, "SEQ_NO"), text(detail, "MEB_NA"), text(detail, "BIR_DAY"),
                            text(detail, "LUN_YEAR"), text(detail, "LUN_MON"),
                            text(detail, "LUN_DAY"), text(detail, "LUN_TIM"),
                            text(detail, "AN_C")});
  });

  slip.ritual = tables.rituals.NameOf("SES_NO", slip.SES_NO, "SES_NA");
  slip.staff = tables.staff.NameOf("EMP_NO", slip.EMP_NO, "EMP_NA");
  data::TCB4Table& floMast = tables.households.Table();
  // An unknown household number leaves household and address empty; the slip is still returned.
  if (floMast.FindKey({slip.FLO_NO})) {
    slip.household = text(floMast, "FLO_NA");
    const AddressParts address = householdAddress(floMast);
    // The town is looked up only for a domestic address, since a foreign one prints without it.
    slip.address =
        PrintedAddress(address, address.Foreign() ? QString() : tables.addresses.Town(address));
  }
  return slip;
}

// Halves round away from zero: 1234.5 gives "1,235" and -1234.5 gives "-1,235". The fixed locale
// keeps the comma grouping whatever the system is set to.
QString TREG_MASTB::FeeText(double fee) {
  const auto whole = static_cast<qlonglong>(std::llround(fee));
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(whole);
}

// Counts by calendar year alone, so month and day play no part: "19800315" in 2024 gives 2024 -
// 1980 + 1 = 45. The first four characters must be the Western year.
QString TREG_MASTB::Age(const QString& birthday, QDate today) {
  if (birthday.trimmed().isEmpty()) return {};
  return QString::number(today.year() - birthday.left(4).toInt() + 1);
}

// "20240305" becomes "1130305" and is cut at 3, 2 and 2 characters; 2010 is padded to "099" so the
// cuts still fit. An invalid day gives three empty strings, never a shorter list, because the
// footer indexes parts 0 to 2.
QStringList TREG_MASTB::RocParts(const QString& day) {
  const QDate date = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
  if (!date.isValid()) return {QString(), QString(), QString()};
  const QString roc =
      QString::asprintf("%.3d%.2d%.2d", date.year() - 1911, date.month(), date.day());
  return {roc.mid(0, 3), roc.mid(3, 2), roc.mid(5, 2)};
}

// Measures are in millimetres from the band's corner. Each lambda keeps its own copy of rows, so
// the caller may pass a temporary, but what those functions refer to must outlive the report.
void AddSlipBands(rpt::Report& report, const SlipRows& rows, rpt::BandKind personBand,
                  const QString& organisation, QDate today) {
  // The 10 by 6 box is only a start, as autoSize fits it to the text.
  auto label = [](rpt::Band& band, const char* name, double left, double top, const char* value,
                  double points, bool bold = true) -> rpt::Element& {
    rpt::Element& e = band.Add(rpt::Label(QString::fromLatin1(name), QRectF(left, top, 10, 6),
                                          QString::fromUtf8(value), VerticalKai(points, bold)));
    e.autoSize = true;
    return e;
  };
  // Keeps the width given unless the caller switches autoSize on, as the address and the
  // household's head do.
  auto field = [](rpt::Band& band, const char* name, double left, double top, double width,
                  std::function<QString()> value, double points,
                  bool bold = false) -> rpt::Element& {
    return band.Add(rpt::Field(QString::fromLatin1(name), QRectF(left, top, width, 6),
                               std::move(value), VerticalKai(points, bold)));
  };
  auto centred = [](rpt::Element& e) -> rpt::Element& {
    e.align = rpt::Align::Center;
    e.autoSize = true;
    e.alignToBand = true;
    return e;
  };

  rpt::Band& header =
      report.AddBand(rpt::BandKind::PageHeader, 31.2, QStringLiteral("PageHeaderBand1"));
  centred(field(
      header, "QRDBText1", 0, 2.1, 40, [rows] { return rows.registration().ritual; }, 22, true));
  field(
      header, "QRDBText2", 4.2, 15.3, 10, [rows] { return rows.registration().address; }, 14, true)
      .autoSize = true;
  label(header, "QRLabel1", 86.8, 23.8, "戶長", 14);
  field(
      header, "QRDBText3", 98.7, 23.5, 10, [rows] { return rows.registration().household; }, 14)
      .autoSize = true;

  // Holds no elements; its 4 mm separate the page header from the first person line.
  report.AddBand(rpt::BandKind::ColumnHeader, 4.0, QStringLiteral("ColumnHeaderBand1"));

  rpt::Band& detail = report.AddBand(personBand, 8.5, QStringLiteral("DetailBand1"));
  detail.Add(rpt::HorizontalLine(QStringLiteral("QRShape2"), 4.0, 0.5, 124.1));
  field(
      detail, "QRDBText4", 5.3, 1.6, 20.4, [rows] { return rows.person().MEB_NA; }, 14);
  field(
      detail, "QRDBText5", 27.8, 1.6, 13.8, [rows] { return rows.person().LUN_YEAR; }, 14);
  label(detail, "QRLabel2", 43.4, 1.6, "年", 14);
  field(
      detail, "QRDBText6", 52.1, 1.6, 8.7, [rows] { return rows.person().LUN_MON; }, 14);
  label(detail, "QRLabel3", 64.0, 2.1, "月", 14);
  field(
      detail, "QRDBText7", 72.8, 1.6, 9.0, [rows] { return rows.person().LUN_DAY; }, 14);
  label(detail, "QRLabel4", 84.4, 2.1, "日", 14);
  // The slip carries the hour as stored; HourName converts it when the line prints.
  field(
      detail, "QRDBText8", 92.6, 2.1, 7.1, [rows] { return HourName(rows.person().LUN_TIM); }, 14);
  label(detail, "QRLabel5", 102.4, 2.1, "時", 14);
  field(
      detail, "QRLabel7", 110.9, 2.1, 6.9,
      [rows, today] { return TREG_MASTB::Age(rows.person().BIR_DAY, today); }, 14);
  label(detail, "QRLabel6", 120.1, 2.1, "歲", 14);

  rpt::Band& footer =
      report.AddBand(rpt::BandKind::PageFooter, 41.5, QStringLiteral("PageFooterBand1"));
  footer.Add(rpt::HorizontalLine(QStringLiteral("QRShape3"), 4.0, 0.5, 124.1));
  label(footer, "QRLabel8", 5.0, 1.9, "功名顯達", 16);
  label(footer, "QRLabel9", 38.4, 1.9, "身體平安", 16);
  label(footer, "QRLabel10", 71.4, 1.9, "事業順利", 16);
  label(footer, "QRLabel11", 101.6, 1.9, "駕駛平安", 16);
  label(footer, "QRLabel12", 5.0, 9.3, "捐助新台幣", 14);
  field(
      footer, "QRDBText9", 35.2, 9.5, 19.3,
      [rows] { return TREG_MASTB::FeeText(rows.registration().REG_FEE); }, 12);
  label(footer, "QRLabel13", 57.4, 9.3, "元", 14);
  // label() takes a UTF-8 literal, so the composed name is set on the element afterwards. It is
  // fixed when the bands are built, alike on every page.
  centred(label(footer, "QRLabel14", 0, 16.9, "", 18)).text = CommitteeName(organisation);
  label(footer, "QRLabel15", 70.4, 26.2, "經手人", 14);
  field(
      footer, "QRDBText14", 88.6, 26.5, 18.8, [rows] { return rows.registration().staff; }, 12);
  field(
      footer, "QRDBText13", 5.6, 27.5, 39.2, [rows] { return rows.registration().REG_NO; }, 12);
  label(footer, "QRLabel16", 5.8, 34.4, "中華民國", 14);
  // The day of the page's registration, in parts.
  auto roc = [rows](int part) {
    // Makes one getter per part; the day is split anew at each call, so it follows the
    // registration of the page.
    return [rows, part] { return TREG_MASTB::RocParts(rows.registration().REG_DAY)[part]; };
  };
  field(footer, "QRDBText10", 32.3, 34.4, 8.7, roc(0), 12);
  label(footer, "QRLabel17", 48.7, 34.4, "年", 14);
  field(footer, "QRDBText11", 61.4, 34.4, 8.7, roc(1), 12);
  label(footer, "QRLabel18", 76.2, 34.4, "月", 14);
  field(footer, "QRDBText12", 90.2, 34.4, 8.5, roc(2), 12);
  label(footer, "QRLabel19", 108.0, 34.4, "日", 14);
}

// cursor_ refers to slip_.persons, so slip_ must stay declared before it. The report in turn
// points at cursor_ and at this object, which is why the class can't be copied.
TREG_MASTB::TREG_MASTB(RegistrationSlip slip, const QString& organisation, QDate today)
    : slip_(std::move(slip)), cursor_(slip_.persons) {
  QuickRep1.name = QStringLiteral("QuickRep1");
  QuickRep1.page.paper = rpt::Paper::Standard(QPageSize::A5);
  QuickRep1.page.orientation = rpt::Orientation::Portrait;
  // A5 is 148 mm wide, which leaves 128.18 mm; the rules start at 4.0 and run 124.1, ending at
  // 128.1, just inside.
  QuickRep1.page.margins = {9.91, 9.91, 9.91, 9.91};
  QuickRep1.page.columns = 1;
  // printIfEmpty lets a registration without persons still produce its slip.
  QuickRep1.options = {.firstPageHeader = true, .lastPageFooter = true, .printIfEmpty = true};
  QuickRep1.font = VerticalKai(10);  // 13 pixels
  QuickRep1.data = &cursor_;
  AddSlipBands(QuickRep1,
               {[this]() -> const RegistrationSlip& { return slip_; },
                [this]() -> const SlipPerson& { return Person(); }},
               rpt::BandKind::Detail, organisation, today);
  // One registration: its header opens the slip and its footer closes it.
  QuickRep1.Find(QStringLiteral("PageHeaderBand1")).onlyFirstPage = true;
  // Both bands are found by the names AddSlipBands gives them, so a rename there must be repeated
  // here. The flags are set outside that function because the receipts share its bands.
  QuickRep1.Find(QStringLiteral("PageFooterBand1")).onlyLastPage = true;
}

// An index of -1 stands for no remembered printer or one no longer listed, and makes the dialog
// appear. On a false return printerName is left as it was.
bool PrintSlip(rpt::Report& report, rpt::ReportPrinter& printer, QString& printerName,
               QWidget* parent) {
  static const rpt::FontTextMeasurer measurer;
  const QStringList names = printer.PrinterNames();
  const int kept = printerName.isEmpty() ? -1 : static_cast<int>(names.indexOf(printerName));
  const bool ask = kept < 0;
  report.printerIndex = kept;
  if (!rpt::PrintReport(report, printer, measurer, ask, parent)) return false;
  // The name is taken over only after a print that asked, and only if the index lies within the
  // list read before the dialog.
  if (ask && report.printerIndex >= 0 && report.printerIndex < names.size())
    printerName = names[report.printerIndex];
  return true;
}

}  // namespace reports
