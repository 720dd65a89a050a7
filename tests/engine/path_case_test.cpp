// Files of the data folder are found whatever the case of the name asked
// and of the names on disk, the folder's own included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "xbase/PathCase.h"

namespace {

TEST(PathCase, FindsTheFileWhateverTheCaseOfNameAndFolder) {
  TempDir dir;
  const std::string root = dir.path().string() + "/";
  std::filesystem::create_directory(root + "Data");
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
    const std::string want = *c.found ? root + c.found : std::string();
    EXPECT_EQ(xb::pathcase::find(root + c.asked), want) << c.asked;
  }
}

}  // namespace
