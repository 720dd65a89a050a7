#pragma once
// The town table CT2_MAST and the road table ROD_MAST of the demo data and
// the tests, from Taiwan's postal sections (tests/fixtures/postal): a county
// row per county, a town row per district, a postal-section row per section
// and a few made-up roads per district.
#include <string>
#include <vector>

#include "SystemTables.h"

namespace systables {

// One line of the sections file, UTF-8.
struct District {
  std::string section;
  std::string county;
  std::string district;
};

// Reads the sections file; throws std::runtime_error when it cannot be read
// or a line is not three fields with a three-digit section.
std::vector<District> ReadDistricts(const std::string& path);

struct PostalRows {
  std::vector<Row> ct2;  // CT2_MAST
  std::vector<Row> rod;  // ROD_MAST
};

// County rows carry the county's usual two-character abbreviation and its
// first section. A town's abbreviation is its name without the 區/鄉/鎮/市,
// cut to two characters; a name another town took first gets the county's
// first character in front, so every town has one of its own (CTY_AL and
// STD_AL alike). A town row is also the postal-section row of its section
// unless the section serves more towns: then one section row carries the
// county. CTY_NA is the county and town name, the county shortened or left
// out where the twelve bytes of the field would cut it.
PostalRows MakePostalRows(const std::vector<District>& districts);

// The made-up roads of every town.
const std::vector<std::string>& DemoRoads();

// Appends the rows to CT2_MAST and ROD_MAST in the folder.
void FillPostalTables(const std::string& folder, const std::string& sectionsFile);

}  // namespace systables
