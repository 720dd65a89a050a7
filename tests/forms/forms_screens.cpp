// Draws the rituals, parameters, household and registration windows (and
// the household window's dialogs and the member picker), and the main
// window with the rituals window open,
// into PNG files for a look by eye:
//   forms_screens OUTPUT_FOLDER
// Runs on any Qt platform; QT_QPA_PLATFORM=offscreen needs no display.
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <cstdio>

#include "DemoHouseholds.h"
#include "DemoPostal.h"
#include "SystemTables.h"
#include "data/TCB4Database.h"
#include "forms/FormWindows.h"
#include "forms/TEMP_MAST.h"
#include "forms/TFLO_MAST.h"
#include "forms/TFLO_MASTA.h"
#include "forms/TFLO_MASTD.h"
#include "forms/TFLO_MASTSearch.h"
#include "forms/TREG_MAST.h"
#include "forms/TREG_MASTA.h"
#include "forms/TSES_MAST.h"
#include "forms/TSYS_MAST.h"
#include "framework/TFMAIN.h"
#include "report/PrintFonts.h"

namespace {

// Lays down the data the windows read, in the folder main later gives to the database. Each table
// is created before rows are appended to it, and a row names just the fields it sets. The keys
// used here come back as literals in main (ritual 004, staff member 001, household 000001), so
// change them together.
void makeTables(const std::string& folder) {
  systables::CreateSystemTable(folder, "SES_MAST");
  systables::AppendRows(folder, "SES_MAST",
                        {{{{"SES_NO", "001"}, {"SES_NA", "觀音法會"}}},
                         {{{"SES_NO", "002"}, {"SES_NA", "中元普渡"}}},
                         {{{"SES_NO", "003"}, {"SES_NA", "藥師法會"}}},
                         {{{"SES_NO", "004"}, {"SES_NA", "光明燈"}}}});
  systables::CreateSystemTable(folder, "SYS_MAST");
  systables::AppendRows(folder, "SYS_MAST",
                        {{{{"SEQ_NO", "001"},
                           {"BAK_PATH", "/home/temple/backup"},
                           {"ELS_VER", "2.100"},
                           {"CUS_STR", "松濤寺"},
                           {"PRI_VER", "A01"},
                           {"PAGE_HDR", "97年度光明燈報名單"},
                           {"PAGE_FTR", "松濤寺，詳背面說明。"},
                           {"QOR_ADDR", "台北市中山區松江路一號"}}}});
  // EMP_MAST, FLO_MAST, MEB_MAST and FSS_MAST get their rows further down, so this loop has to
  // stay ahead of those AppendRows calls.
  for (const char* t : {"AUT_MAST", "FLO_MAST", "MEB_MAST", "FSS_MAST", "CT2_MAST", "ROD_MAST",
                        "EMP_MAST", "REG_MAST", "RE1_MAST"})
    systables::CreateSystemTable(folder, t);
  systables::FillPostalTables(folder, TEMPLE_POSTAL_SECTIONS);
  systables::AppendRows(folder, "EMP_MAST",
                        {{{{"EMP_NO", "001"},
                           {"EMP_NA", "林淑芬"},
                           {"SEX_C", "2"},
                           {"SEC_NO", "104"},
                           {"CTY_AL", "中山"},
                           {"ROAD", "中山路"},
                           {"NO_BGN", "5"}}},
                         {{{"EMP_NO", "002"}, {"EMP_NA", "陳志明"}, {"SEX_C", "1"}}}});
  // The members of all 40 households go into one flat list in household order, which makes
  // members[0] the first member of household 1.
  std::vector<systables::Row> households, members;
  for (int i = 1; i <= 40; ++i) {
    households.push_back(systables::DemoHousehold(i));
    for (systables::Row& m : systables::DemoMembers(i)) members.push_back(std::move(m));
  }
  // The stored date has a four-digit year, 19650312 for 12 March 1965, unlike the seven digits
  // typed into the windows in main. These extra values must be added before the members are
  // appended to MEB_MAST below.
  members[0].values.push_back({"BIR_DAY", "19650312"});
  // The lunar fields are written by hand and not worked out from BIR_DAY: 12 March 1965 is the
  // 10th day of the 2nd month of the year 乙巳. A change to one date needs a change to the other.
  for (auto [f, v] :
       {std::pair{"LUN_YEAR", "乙巳"}, std::pair{"LUN_MON", "02"}, std::pair{"LUN_DAY", "10"},
        std::pair{"AN_C", "6"}, std::pair{"LUN_TIM", "C"}})
    members[0].values.push_back({f, v});
  systables::AppendRows(folder, "FLO_MAST", households);
  systables::AppendRows(folder, "MEB_MAST", members);
  // Ties household 000001 to two of the four rituals in SES_MAST, 001 and 004.
  systables::AppendRows(
      folder, "FSS_MAST",
      {{{{"FLO_NO", "000001"}, {"SES_NO", "001"}}}, {{{"FLO_NO", "000001"}, {"SES_NO", "004"}}}});
}

// Shows a dialog for its picture.
bool saveDialog(QDialog& d, const QDir& out, const char* name) {
  // Uses show and not exec, so the call does not block waiting for someone to close the dialog.
  d.show();
  d.adjustSize();
  // Handling one event can post another, as layout and paint requests do, so a few rounds let the
  // dialog settle before it is grabbed.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QString file = out.filePath(QString::fromLatin1(name));
  // The image format follows from the .png ending of the name. A file that cannot be written gives
  // false, which ends up in the exit code.
  const bool ok = d.grab().save(file);
  std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
  d.hide();
  return ok;
}

// Takes a window that is already shown, at the size its caller gave it, and leaves it open, so one
// window can be drawn in several states.
bool save(QWidget& w, const QDir& out, const char* name) {
  QCoreApplication::processEvents();
  const QString file = out.filePath(QString::fromLatin1(name));
  const bool ok = w.grab().save(file);
  std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
  return ok;
}

}  // namespace

// Returns 2 without an output folder argument, 1 when that folder cannot be made or a picture
// could not be saved, and 0 otherwise. Each block below owns its windows, so they are destroyed
// before the next block starts.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: forms_screens OUTPUT_FOLDER\n");
    return 2;
  }
  rpt::InstallFontSubstitutions();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // The path "." means the output folder itself: it is created with its missing parents, and one
  // that already exists counts as success.
  if (!out.mkpath(QStringLiteral("."))) return 1;
  // The folder is deleted with this object. Being declared before the database and the windows, it
  // outlives them.
  QTemporaryDir data;
  makeTables(data.path().toStdString());
  data::TCB4Database db;
  db.SetDatabaseName(QStringLiteral("CB4Database1"));
  db.SetTablePath(data.path());
  db.SetIndexPath(data.path());

  framework::RecordWindowServices services;
  // No question box may wait for an answer here: a window left in an
  // editing mode is left.
  services.question = [](QWidget*, const QString&) { return true; };
  // The &= used below does not short-circuit, so after a failed picture the remaining ones are
  // still drawn.
  bool ok = true;
  {
    forms::TSES_MAST rituals(services);
    rituals.resize(745, 506);
    rituals.show();
    ok &= save(rituals, out, "rituals.png");
    rituals.A_ADD->trigger();
    ok &= save(rituals, out, "rituals-add.png");
  }
  {
    forms::TSYS_MAST parameters(services);
    parameters.resize(745, 506);
    parameters.show();
    ok &= save(parameters, out, "parameters.png");
    parameters.A_MOD->trigger();
    ok &= save(parameters, out, "parameters-modify.png");
  }
  {
    // Declared before the window that keeps a pointer to it, so that it is destroyed after that
    // window.
    cal::LunarCalendar calendar;
    framework::RecordWindowServices answered = services;
    answered.question = [](QWidget*, const QString&) { return true; };  // leave the new household
    forms::TFLO_MAST households(answered);
    households.Calendar = &calendar;
    households.resize(745, 560);
    households.show();
    ok &= save(households, out, "households.png");
    households.A_ADD->trigger();
    households.cdsMaster.FieldByName(QStringLiteral("FLO_NA")).SetText(QStringLiteral("林美華"));
    households.cdsMaster.FieldByName(QStringLiteral("TEL_NO1"))
        .SetText(QStringLiteral("0227771234"));
    // Goes to the detail row that is current after A_ADD, without an Append; the second member
    // below needs its own Append and Post.
    households.cdsDetail.FieldByName(QStringLiteral("BIR_DAY")).SetText(QStringLiteral("0650312"));
    households.cdsDetail.Append();
    households.cdsDetail.FieldByName(QStringLiteral("REL_C")).SetText(QStringLiteral("子女"));
    households.cdsDetail.FieldByName(QStringLiteral("MEB_NA")).SetText(QStringLiteral("林小芳"));
    households.cdsDetail.FieldByName(QStringLiteral("BIR_DAY")).SetText(QStringLiteral("1090523"));
    // The field takes its text as code and label, "C.亥", while makeTables stores the bare code
    // "C".
    households.cdsDetail.FieldByName(QStringLiteral("LUN_TIM")).SetText(QStringLiteral("C.亥"));
    households.cdsDetail.Post();
    ok &= save(households, out, "households-add.png");
    households.A_EXIT->trigger();

    // The dialogs from here on are given the household window's address, so they stay in this
    // block and are destroyed before it.
    forms::TFLO_MASTA rituals(&households);
    rituals.DstList->addItem(QStringLiteral("004.光明燈"));
    ok &= saveDialog(rituals, out, "households-rituals.png");
    forms::TFLO_MASTB byName(&households);
    byName.DBEdit1->setText(QStringLiteral("林"));
    // The handler is called directly with the same text, so the search does not depend on setText
    // setting it off.
    byName.DBEdit1Change(QStringLiteral("林"));
    ok &= saveDialog(byName, out, "households-name-search.png");
    forms::TFLO_MASTC byTelephone(&households);
    ok &= saveDialog(byTelephone, out, "households-telephone-search.png");
    // A fixed date keeps the picture the same whatever day the program runs.
    forms::TFLO_MASTD lunar(QDate(2025, 6, 1), {}, &households, calendar);
    lunar.SetName(QStringLiteral("林阿公"));
    // Indexes count from zero, so 3 picks the fourth entry.
    lunar.ComboBox1->setCurrentIndex(3);
    lunar.ComboBox2->setCurrentIndex(7);
    lunar.ComboBox3->setCurrentIndex(11);
    lunar.ComboBox4->setCurrentIndex(11);
    lunar.ComboBox5->setCurrentIndex(0);
    ok &= saveDialog(lunar, out, "households-lunar-birthday.png");
  }
  {
    forms::TEMP_MAST staff(services);
    staff.resize(745, 506);
    staff.show();
    ok &= save(staff, out, "staff.png");
    // Modify mode comes first, because Qt's click() does nothing on a button that is disabled.
    staff.A_MOD->trigger();
    // Each picker as it opens over the staff member's address.
    const char* pictures[] = {"staff-town-picker.png", "staff-road-picker.png",
                              "staff-section-picker.png"};
    // Moves on by one name per dialog, so the names must stand in the order the buttons are
    // clicked below, and each button may open just one dialog.
    const char** picture = pictures;
    // Stands in for running the dialog: it draws the picker and answers as if it had been
    // cancelled, so the next button can be clicked at once.
    staff.ShowModal = [&](QDialog& d) {
      ok &= saveDialog(d, out, *picture++);
      return int(QDialog::Rejected);
    };
    for (QPushButton* b :
         {staff.Address.edtButton1, staff.Address.edtButton2, staff.Address.edtButton3})
      b->click();
    ok &= save(staff, out, "staff-modify.png");
    staff.A_EXIT->trigger();
  }
  {
    cal::LunarCalendar calendar;
    int drawn = 0;
    framework::RecordWindowServices numbered = services;
    // Numbers come from a local counter and the two arguments are ignored: the first call gives 1,
    // the next 2. The counter is captured by reference, so it must outlive the window.
    numbered.nextSeqNo = [&drawn](const QString&, const QString&) { return ++drawn; };
    forms::TREG_MAST registrations(numbered);
    registrations.Calendar = &calendar;
    registrations.Today = [] { return QDate(2025, 6, 1); };
    registrations.resize(745, 520);
    registrations.show();
    registrations.A_ADD->trigger();
    for (auto [f, v] :
         {std::pair{"FLO_NO", "000001"}, std::pair{"SES_NO", "004"}, std::pair{"REG_FEE", "1200"},
          std::pair{"EMP_NO", "001"}, std::pair{"REC_NO", "A0012345"}})
      registrations.cdsMaster.FieldByName(QString::fromLatin1(f)).SetText(QString::fromUtf8(v));
    // The representative's stored birth data is copied; the other is typed.
    for (auto [name, birthday] : {std::pair{"林美華", ""}, std::pair{"王小華", "0890615"}}) {
      registrations.cdsDetail.Append();
      registrations.cdsDetail.FieldByName(QStringLiteral("MEB_NA"))
          .SetText(QString::fromUtf8(name));
      // Looks at the first character: with no text the field is left alone, since setting it would
      // overwrite what was copied in for that name.
      if (*birthday)
        registrations.cdsDetail.FieldByName(QStringLiteral("BIR_DAY"))
            .SetText(QString::fromLatin1(birthday));
      registrations.cdsDetail.Post();
    }
    registrations.A_WRT->trigger();
    registrations.A_EXIT->trigger();
    // Taken after the write and the exit, whereas households-add.png shows its window still in
    // entry.
    ok &= save(registrations, out, "registrations.png");

    forms::TREG_MASTA members(&registrations);
    members.DstList->addItem(QString::fromStdString(systables::DemoName(2)));
    // Lists the members of household 2, while the chosen list already holds the demo name numbered
    // 2.
    members.LoadHouseholdMembers(QStringLiteral("000002"));
    ok &= saveDialog(members, out, "registrations-members.png");
  }
  {
    framework::TFMAIN frame(QStringLiteral("松濤寺"), QStringLiteral("2.100"),
                            QStringLiteral("A01"));
    // The windows must be registered before ShowWindow can open one by its table name.
    forms::RegisterWindows(frame, services);
    frame.resize(1024, 768);
    frame.show();
    frame.ShowWindow(QStringLiteral("SES_MAST"));
    // Instance gives null for a window that is not open, so ShowWindow has to come first.
    frame.Instance(QStringLiteral("SES_MAST"))->move(20, 20);
    ok &= save(frame, out, "main-with-rituals.png");
    // Maximized: its tool bar under the menu bar, its menu in the menu bar.
    frame.Instance(QStringLiteral("SES_MAST"))->showNormal();
    frame.Instance(QStringLiteral("SES_MAST"))->showMaximized();
    ok &= save(frame, out, "main-rituals-maximized.png");
  }
  return ok ? 0 : 1;
}
