#pragma once
// A small table with a production index for the table-level index tests,
// and the expected content of a tag computed from the records themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "IndexChecker.h"
#include "IndexTestSupport.h"
#include "xbase/Date.h"
#include "xbase/Engine.h"
#include "xbase/IndexHold.h"
#include "xbase/IndexKey.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace xbtest {

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

// Fields: CTY C4, ROAD C6, AMT N8.2, BORN D.
inline std::vector<xb::FieldSpec> roadFields() {
  return {{"CTY", 'C', 4, 0}, {"ROAD", 'C', 6, 0}, {"AMT", 'N', 8, 2}, {"BORN", 'D', 8, 0}};
}

// The system's kinds of tag: FOR ".NOT. DELETED()" or none, unique 25,
// descending 10, on character, numeric and date keys.
inline std::vector<xb::TagDescription> roadTags() {
  return {{"ROADS", "CTY+ROAD", ".NOT. DELETED()", 0, 0},
          {"ROADU", "CTY+ROAD", ".NOT. DELETED()", xb::r4uniqueContinue, 0},
          {"ROADD", "CTY+ROAD", "", 0, xb::r4descending},
          {"AMT", "AMT", ".NOT. DELETED()", 0, 0},
          {"BORN", "BORN", "", 0, 0}};
}

inline void putRecord(xb::Table& t, const std::string& cty, const std::string& road, double amt,
                      std::int32_t julian) {
  t.field(0).assign(cty);
  t.field(1).assign(road);
  t.field(2).assignNumber(amt);
  t.field(3).assignDate(julian);
}

// What a rebuild of the tag would hold, from the records as stored.
inline Entries expectedEntries(xb::Table& t, const std::string& tagName) {
  const auto tags = roadTags();
  const auto& d =
      *std::find_if(tags.begin(), tags.end(), [&](const auto& x) { return x.name == tagName; });
  Entries out;
  std::string image;
  for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
    EXPECT_EQ(t.readRecord(r, image), 0);
    if (!d.filter.empty() && image[0] == '*') continue;
    std::string key;
    if (d.expression == "CTY+ROAD") {
      key = image.substr(1, 10);
    } else if (d.expression == "AMT") {
      const std::string text = image.substr(11, 8);
      key = xb::indexkey::fromNumber(
          std::stod(text.find_first_not_of(' ') == std::string::npos ? "0" : text));
    } else {
      key = xb::indexkey::fromDate(xb::date::julianFromText(image.substr(19, 8)));
    }
    out.emplace_back(key, r);
  }
  std::sort(out.begin(), out.end());
  if (d.unique)
    out.erase(std::unique(out.begin(), out.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              out.end());
  return out;
}

// Checks every tag's structure and content against the records.
inline void expectTagsTrue(xb::TableIndexes& indexes) {
  xb::Table& t = *indexes.table();
  for (xb::IndexTag* tag : indexes.tags()) {
    xb::IndexHold hold(tag->file().pages(), {}, false);
    auto check = checkIndexTree(tag->tree());
    EXPECT_EQ(check.error, "") << tag->name();
    EXPECT_EQ(check.entries, expectedEntries(t, tag->name())) << tag->name();
  }
}

}  // namespace xbtest
