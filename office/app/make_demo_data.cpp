// Makes a demo data directory: every table with its fields and tags, the
// parameter record "001", households with their members (40 unless the
// number is given; 100000 for the large-table measurements), rituals and
// registrations with the counters that numbered them (one unless the
// number is given, each with one person; 500000 for the measurements).
//   make_demo_data DIR [HOUSEHOLDS [REGISTRATIONS]]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DemoHouseholds.h"
#include "DemoPostal.h"
#include "DemoRegistrations.h"
#include "SystemTables.h"

using systables::Row;

// Exit codes are 2 for wrong arguments, 1 when making the data throws and 0 when it is done. The
// tables are all created before the first row is appended, and rows refer to each other by their
// number fields, so a number changed in one table must be changed in the others.
int main(int argc, char** argv) {
  // atoi gives 0 for text that does not start with a number, which the test below refuses as fewer
  // than 2.
  const int households = argc >= 3 ? std::atoi(argv[2]) : 40;
  // Counts only the extra registrations. One is written out below in every case, so the default 0
  // still leaves one.
  const int registrations = argc == 4 ? std::atoi(argv[3]) : 0;
  // An option is never taken for the folder to fill ("--help" made a folder of that name).
  if (argc < 2 || argc > 4 || argv[1][0] == '-' || households < 2 || households > 999999 ||
      registrations < 0 || registrations > 9999999) {
    // The argument count is tested first, so argv[1] is read only when it is there. Two households
    // are the least because two are written out below; 999999 is the most that a six-digit FLO_NO
    // can hold.
    std::fprintf(
        stderr,
        "usage: make_demo_data DIR [HOUSEHOLDS (2..999999) [REGISTRATIONS (0..9999999)]]\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    // The backup folder that record "001" names, inside the data directory.
    std::filesystem::create_directories(std::filesystem::path(dir) / "BAK");
    // create_directories above has also made the data directory itself, which must exist before
    // the tables go into it.
    for (const auto& t : systables::SystemTables()) systables::CreateSystemTable(dir, t.name);
    // Real towns and postal sections, with made-up roads.
    systables::FillPostalTables(dir, TEMPLE_POSTAL_SECTIONS);
    // Takes the rows by value, so that the long generated lists can be moved in instead of copied.
    auto add = [&](const char* table, std::vector<Row> rows) {
      systables::AppendRows(dir, table, rows);
    };
    // BAK_PATH holds the same name as the folder created above; the two must stay alike.
    add("SYS_MAST", {{{{"SEQ_NO", "001"},
                       {"CUS_STR", "松濤寺"},
                       {"ELS_VER", QOR_PRODUCT_VERSION},
                       {"PRI_VER", QOR_PRIVATE_BUILD},
                       {"BAK_PATH", "BAK"}}}});
    // The registration below names this EMP_NO.
    add("EMP_MAST", {{{{"EMP_NO", "001"},
                       {"EMP_NA", "林淑芬"},
                       {"SEX_C", "2"},
                       {"SEC_NO", "104"},
                       {"CTY_AL", "中山"},
                       {"ROAD", "中山路"},
                       {"NO_BGN", "5"}}}});
    add("SES_MAST", {{{{"SES_NO", "0001"}, {"SES_NA", "新春祈福"}}},
                     {{{"SES_NO", "0002"}, {"SES_NA", "中元普渡"}}}});
    // Households 000001 and 000002 are fixed, since the members, the FSS_MAST row and the first
    // registration refer to them by FLO_NO.
    add("FLO_MAST", {{{{"FLO_NO", "000001"},
                       {"FLO_NA", "陳大文"},
                       {"FLO_NA5", "陳大文"},
                       {"TEL_NO1", "0223456789"},
                       {"SEC_NO", "104"},
                       {"CTY_AL", "中山"},
                       {"ROAD", "民生路"},
                       {"NO_BGN", "12"}}},
                     {{{"FLO_NO", "000002"},
                       {"FLO_NA", "王美玲"},
                       {"FLO_NA5", "王美玲"},
                       {"TEL_NO1", "0422334455"},
                       {"SEC_NO", "406"},
                       {"CTY_AL", "北屯"},
                       {"ROAD", "光復路一段"},
                       {"NO_BGN", "88"}}}});
    // FLO_NO ties a member to the household, and SEQ_NO starts again in each one: 000001 has 01
    // and 02, 000002 has 01.
    add("MEB_MAST",
        {{{{"FLO_NO", "000001"}, {"SEQ_NO", "01"}, {"MEB_NA", "陳大文"}, {"BIR_DAY", "19650312"}}},
         {{{"FLO_NO", "000001"}, {"SEQ_NO", "02"}, {"MEB_NA", "陳小明"}, {"BIR_DAY", "19950823"}}},
         {{{"FLO_NO", "000002"},
           {"SEQ_NO", "01"},
           {"MEB_NA", "王美玲"},
           {"BIR_DAY", "19701105"}}}});
    std::vector<Row> more, members;
    // Starts at 3, after the two households above: the default 40 adds 38, and 2 adds none and
    // leaves both lists empty.
    for (int i = 3; i <= households; ++i) {
      more.push_back(systables::DemoHousehold(i));
      for (Row& m : systables::DemoMembers(i)) members.push_back(std::move(m));
    }
    add("FLO_MAST", std::move(more));
    add("MEB_MAST", std::move(members));
    add("FSS_MAST", {{{{"FLO_NO", "000001"}, {"SES_NO", "0001"}}}});
    add("REG_MAST", {{{{"REG_NO", "11312010001"},
                       {"REG_DAY", "20241201"},
                       {"FLO_NO", "000001"},
                       {"SES_NO", "0001"},
                       {"REG_FEE", "600"},
                       {"EMP_NO", "001"}}}});
    // The persons of the registration above, tied to it by REG_NO. A row names only the fields it
    // sets: the second leaves out LUN_MON and LUN_DAY.
    add("RE1_MAST", {{{{"REG_NO", "11312010001"},
                       {"SEQ_NO", "01"},
                       {"MEB_NA", "陳大文"},
                       {"BIR_DAY", "19650312"},
                       {"LUN_YEAR", "乙巳"},
                       {"LUN_MON", "02"},
                       {"LUN_DAY", "09"},
                       {"AN_C", "6"},
                       {"LUN_TIM", "5"}}},
                     {{{"REG_NO", "11312010001"},
                       {"SEQ_NO", "02"},
                       {"MEB_NA", "陳小明"},
                       {"BIR_DAY", "19950823"},
                       {"LUN_YEAR", "乙亥"},
                       {"AN_C", "C"},
                       {"LUN_TIM", "1"}}}});
    // The counters must agree with the rows: FLO stands at the number of households, 40 by
    // default, and has no day, while REG stands at 1 for 20241201, the day of the registration
    // ending in 0001.
    add("AUT_MAST", {{{{"AUT_NO", "FLO"}, {"AUT_DAY", ""}, {"SEQ_NO", std::to_string(households)}}},
                     {{{"AUT_NO", "REG"}, {"AUT_DAY", "20241201"}, {"SEQ_NO", "1"}}}});
    // More registrations, on days after the one above.
    std::vector<Row> regs, persons;
    // These come on top of the first registration: 5 here makes six rows in REG_MAST.
    for (int i = 1; i <= registrations; ++i) {
      regs.push_back(systables::DemoRegistration(i, households));
      persons.push_back(systables::DemoRegistrationPerson(i, households));
    }
    add("REG_MAST", std::move(regs));
    add("RE1_MAST", std::move(persons));
    // The generated registrations need counters for their own days, as the REG row above covers
    // only 20241201.
    add("AUT_MAST", systables::DemoRegistrationCounters(registrations));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_data: %s\n", e.what());
    return 1;
  }
  std::printf("demo data in %s\n", dir.c_str());
  return 0;
}
