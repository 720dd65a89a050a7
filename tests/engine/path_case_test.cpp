// Files of the data folder are found whatever the case of the name asked
// and of the names on disk, the folder's own included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/IndexFile.h"
#include "xbase/PathCase.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace {

// The table in the first half pairs a name as asked with the name on disk, and every answer must
// carry the disk's spelling, since that is the path a case-sensitive file system will open.
TEST(PathCase, FindsTheFileWhateverTheCaseOfNameAndFolder) {
  TempDir dir;
  const std::string root = dir.path().string() + "/";
  std::filesystem::create_directory(root + "Data");
  // The last two names differ only in case, so the folder must be on a file system that keeps them
  // apart. Otherwise they are one file and the two twin rows below lose their meaning.
  for (const char* name : {"FLO_MAST.DBF", "flo_mast.fpt", "Meb_Mast.Cdx", "twin.dbf", "TWIN.DBF"})
    std::ofstream(root + "Data/" + name) << "x";

  struct Case {
    const char* asked;
    const char* found;  // empty: none
  } cases[] = {
      {"Data/FLO_MAST.DBF", "Data/FLO_MAST.DBF"},
      {"Data/FLO_MAST.dbf", "Data/FLO_MAST.DBF"},
      {"Data/flo_mast.dbf", "Data/FLO_MAST.DBF"},
      {"Data/FLO_MAST.FPT", "Data/flo_mast.fpt"},
      {"Data/meb_mast.cdx", "Data/Meb_Mast.Cdx"},  // only a look through the folder finds it
      {"DATA/flo_mast.dbf", "Data/FLO_MAST.DBF"},
      {"data/MEB_MAST.CDX", "Data/Meb_Mast.Cdx"},
      {"Data\\flo_mast.DBF", "Data/FLO_MAST.DBF"},
      {"Data/twin.dbf", "Data/twin.dbf"},  // an exact match wins
      {"Data/TWIN.DBF", "Data/TWIN.DBF"},
      {"Data/none.dbf", ""},
      {"Nowhere/FLO_MAST.DBF", ""},
  };
  for (const Case& c : cases) {
    // An empty found stays a wholly empty string instead of the root alone, because a failed
    // search must answer "" and not the folder it looked in.
    const std::string want = *c.found ? root + c.found : std::string();
    EXPECT_EQ(xb::pathcase::find(root + c.asked), want) << c.asked;
  }
}

TEST(PathCase, ATableOpensWithItsMemoAndIndexInOtherCases) {
  TempDir dir;
  {
    // This engine, its table and its index object live only in this block, and the table is closed
    // before it ends, so the renames below work on files that are finished with.
    RecordingEngine engine;
    xb::Table* t =
        xb::Table::create(engine, dir.file("flo_mast.dbf"), {{"FLO_NO", 'C', 6}, {"NOTE", 'M', 4}});
    ASSERT_NE(t, nullptr);
    xb::TableIndexes indexes(*t);
    // The empty name asks for the table's production index, which lands beside the table as
    // flo_mast.cdx, the name renamed further down.
    ASSERT_NE(indexes.create("", {{"FLO_NO", "FLO_NO", "", 0, 0}}), nullptr);
    ASSERT_EQ(t->appendStart(), 0);
    t->field(0).assign("000001");
    t->field(1).assignMemo("remembered");
    ASSERT_EQ(t->append(), 0);
    ASSERT_EQ(t->close(), 0);
  }
  // Each file gets a spelling of its own, and the table is then asked for under yet another one.
  // Neither memo nor index can be found by putting a new extension on the name that was passed or
  // on the table's name on disk.
  std::filesystem::rename(dir.file("flo_mast.dbf"), dir.file("FLO_MAST.DBF"));
  std::filesystem::rename(dir.file("flo_mast.fpt"), dir.file("Flo_Mast.Fpt"));
  std::filesystem::rename(dir.file("flo_mast.cdx"), dir.file("FLO_MAST.cdx"));

  RecordingEngine engine;
  xb::Table* t = xb::Table::open(engine, dir.file("Flo_Mast.dbf"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->path(), dir.file("FLO_MAST.DBF"));
  EXPECT_EQ(t->memoPath(), dir.file("Flo_Mast.Fpt"));
  xb::TableIndexes indexes(*t);
  ASSERT_EQ(indexes.openProduction(), 0);
  ASSERT_NE(indexes.production(), nullptr);
  EXPECT_EQ(indexes.production()->path(), dir.file("FLO_MAST.cdx"));
  ASSERT_EQ(t->go(1), 0);
  std::string memo;
  ASSERT_EQ(t->field(1).memoText(memo), 0);
  EXPECT_EQ(memo, "remembered");
  // The memo and the index were found through other spellings, and none of the misses on the way
  // may surface as an engine error.
  EXPECT_TRUE(engine.errors.empty());
  EXPECT_EQ(t->close(), 0);
}

}  // namespace
