/*
 * Turns the tab-separated sections file into rows for CT2_MAST and ROD_MAST and appends them.
 * ReadDistricts checks the lines; MakePostalRows needs the whole list at once, since it counts the
 * towns of a section and looks at all names before it settles one abbreviation; FillPostalTables
 * writes the result. The order of the districts matters: it decides which of two towns of one name
 * keeps the plain abbreviation. Bad input is thrown as std::runtime_error.
 */
#include "DemoPostal.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "xbase/CodePage.h"

namespace systables {

namespace {

// The counties' usual abbreviations.
const std::map<std::string, std::string>& countyAbbreviations() {
  // Keys must match the file's spelling exactly, 臺 and not 台, or countyAbbreviation throws. The
  // first character of a value counts too: townAbbreviations puts it before a clashing town.
  static const std::map<std::string, std::string> names{
      {"臺北市", "北市"}, {"新北市", "新北"}, {"基隆市", "基市"}, {"桃園市", "桃市"},
      {"新竹市", "竹市"}, {"新竹縣", "竹縣"}, {"苗栗縣", "苗縣"}, {"臺中市", "中市"},
      {"彰化縣", "彰縣"}, {"南投縣", "投縣"}, {"雲林縣", "雲縣"}, {"嘉義市", "嘉市"},
      {"嘉義縣", "嘉縣"}, {"臺南市", "南市"}, {"高雄市", "高市"}, {"屏東縣", "屏縣"},
      {"宜蘭縣", "宜縣"}, {"花蓮縣", "花縣"}, {"臺東縣", "東縣"}, {"澎湖縣", "澎縣"},
      {"金門縣", "金門"}, {"連江縣", "連江"}};
  return names;
}

std::string countyAbbreviation(const std::string& county) {
  const auto it = countyAbbreviations().find(county);
  if (it == countyAbbreviations().end()) throw std::runtime_error("unknown county " + county);
  return it->second;
}

// The characters of a UTF-8 text.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (unsigned char c : text) {
    // A byte of the form 10xxxxxx continues the character before it. The test for empty keeps a
    // text that starts with such a byte from calling back() on an empty vector.
    if ((c & 0xC0) != 0x80 || out.empty())
      out.emplace_back(1, static_cast<char>(c));
    else
      out.back() += static_cast<char>(c);
  }
  return out;
}

std::string joined(const std::vector<std::string>& chars, std::size_t from, std::size_t count) {
  std::string s;
  for (std::size_t i = from; i < chars.size() && i < from + count; ++i) s += chars[i];
  return s;
}

// Measured in CP950 bytes, as the field stores them: a Chinese character takes two there but three
// in UTF-8.
bool fits(const std::string& text, std::size_t width) {
  return xb::codepage::fromUtf8(text, xb::CodePageId::Cp950).size() <= width;
}

std::string townName(const District& d) {
  const std::vector<std::string> county = characters(d.county);
  // 臺北市中正區 takes exactly 12 bytes and stays whole; 屏東縣三地門鄉 would take 14, so the county loses its
  // last character. The bare district, the last resort, is not measured.
  for (const std::string& name :
       {d.county + d.district, joined(county, 0, county.size() - 1) + d.district})
    if (fits(name, 12)) return name;
  return d.district;
}

// The town's name without its 區/鄉/鎮/市.
std::vector<std::string> townCore(const std::string& district) {
  std::vector<std::string> chars = characters(district);
  // A single character stays, so front() and back() have something to return for a nonempty name.
  if (chars.size() > 1) chars.pop_back();
  return chars;
}

// Two characters of the core; a one-character core keeps its 區.
std::string naturalAbbreviation(const std::string& district) {
  const std::vector<std::string> core = townCore(district);
  return core.size() >= 2 ? joined(core, 0, 2) : district;
}

std::vector<std::string> townAbbreviations(const std::vector<District>& districts) {
  // County abbreviations and plain town abbreviations are reserved up front, so a made-up one
  // cannot equal the plain one of a town further down the list.
  std::set<std::string> taken;
  for (const auto& [county, abbreviation] : countyAbbreviations()) taken.insert(abbreviation);
  for (const District& d : districts) taken.insert(naturalAbbreviation(d.district));
  std::set<std::string> given;
  std::vector<std::string> out;
  for (const District& d : districts) {
    std::string abbreviation = naturalAbbreviation(d.district);
    // The first town in the list keeps the plain form. DemoTowns pairs 中正 with 100 and 大安 with
    // 106, so those districts must come before their namesakes.
    if (!given.insert(abbreviation).second) {
      const std::vector<std::string> core = townCore(d.district);
      const std::string first = characters(countyAbbreviation(d.county)).front();
      abbreviation.clear();
      // A later 中山區 in 基隆市 tries 基山, then 基中. A one-character core makes both candidates equal, so
      // if that one is taken the function throws.
      for (const std::string& candidate : {first + core.back(), first + core.front()})
        if (taken.insert(candidate).second) {
          abbreviation = candidate;
          break;
        }
      if (abbreviation.empty()) throw std::runtime_error("no abbreviation for " + d.district);
      given.insert(abbreviation);
    }
    out.push_back(abbreviation);
  }
  return out;
}

}  // namespace

std::vector<District> ReadDistricts(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<District> out;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    District d;
    if (!std::getline(fields, d.section, '\t') || !std::getline(fields, d.county, '\t') ||
        !std::getline(fields, d.district) || d.section.size() != 3 ||
        d.section.find_first_not_of("0123456789") != std::string::npos || d.county.empty() ||
        d.district.empty())
      throw std::runtime_error("bad line in " + path + ": " + line);
    out.push_back(d);
  }
  return out;
}

// DemoHousehold picks from its own list of the same names; change both together, or its addresses
// name roads that ROD_MAST lacks.
const std::vector<std::string>& DemoRoads() {
  static const std::vector<std::string> roads{"中山路", "中正路", "民生路", "光復路一段"};
  return roads;
}

PostalRows MakePostalRows(const std::vector<District>& districts) {
  PostalRows rows;
  std::map<std::string, int> townsOfSection;
  for (const District& d : districts) ++townsOfSection[d.section];

  std::set<std::string> counties;
  for (const District& d : districts) {
    if (!counties.insert(d.county).second) continue;
    // Comparing as text gives number order because ReadDistricts lets only three-digit sections
    // through.
    std::string first = d.section;
    for (const District& other : districts)
      if (other.county == d.county && other.section < first) first = other.section;
    const std::string abbreviation = countyAbbreviation(d.county);
    rows.ct2.push_back({{{"SEC_NO", first},
                         {"CTY_AL", abbreviation},
                         {"CTY_NA", d.county},
                         {"IS_CTY", "1"},
                         {"STD_AL", abbreviation}}});
  }

  const std::vector<std::string> abbreviations = townAbbreviations(districts);
  std::set<std::string> sectionRows;
  for (std::size_t i = 0; i < districts.size(); ++i) {
    const District& d = districts[i];
    // With three towns under one section, each town row leaves IS_SEC empty and a single extra row
    // carries the mark.
    const bool ownSection = townsOfSection[d.section] == 1;
    rows.ct2.push_back({{{"SEC_NO", d.section},
                         {"CTY_AL", abbreviations[i]},
                         {"CTY_NA", townName(d)},
                         {"STD_AL", abbreviations[i]},
                         {"IS_SEC", ownSection ? "1" : ""}}});
    if (!ownSection && sectionRows.insert(d.section).second)
      rows.ct2.push_back({{{"SEC_NO", d.section},
                           {"CTY_AL", countyAbbreviation(d.county)},
                           {"CTY_NA", d.county},
                           {"IS_SEC", "1"}}});
    for (const std::string& road : DemoRoads())
      rows.rod.push_back(
          {{{"CTY_AL", abbreviations[i]}, {"SEC_NO", d.section}, {"ROAD", road}, {"SCOOP", "全"}}});
  }
  return rows;
}

// Both row lists are complete before a table is opened, so a bad line leaves the tables untouched.
// The tables must exist already, and a second call appends the rows again.
void FillPostalTables(const std::string& folder, const std::string& sectionsFile) {
  const PostalRows rows = MakePostalRows(ReadDistricts(sectionsFile));
  AppendRows(folder, "CT2_MAST", rows.ct2);
  AppendRows(folder, "ROD_MAST", rows.rod);
}

}  // namespace systables
