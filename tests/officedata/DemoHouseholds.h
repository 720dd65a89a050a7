#pragma once
// Households made up for the demo data and the large-table measurements:
// household i (from 1) has a number, a name of three characters, a
// telephone and an address the demo town and road tables know; its members
// are the representative and, for every other household, a child.
#include <string>
#include <utility>
#include <vector>

#include "SystemTables.h"

namespace systables {

inline std::string DemoNumber(int i, int width = 6) {
  std::string s = std::to_string(i);
  return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, '0') + s;
}

// The i-th name: a surname and two given characters, all in Big5.
inline std::string DemoName(int i) {
  static const std::vector<std::string> surnames{"陳", "林", "黃", "張", "李", "王", "吳",
                                                 "劉", "蔡", "楊", "許", "鄭", "謝", "郭"};
  static const std::vector<std::string> first{"美", "志", "淑", "建", "家", "俊", "雅",
                                              "宗", "怡", "明", "文", "秀", "國", "佳"};
  static const std::vector<std::string> second{"華", "明", "玲", "宏", "豪", "芬", "君",
                                               "偉", "婷", "德", "雄", "慧", "榮", "蓉"};
  const std::size_t n = static_cast<std::size_t>(i);
  return surnames[n % surnames.size()] + first[(n / surnames.size()) % first.size()] +
         second[(n / (surnames.size() * first.size())) % second.size()];
}

// Towns of the demo town table CT2_MAST (abbreviation, postal section) and
// roads its road table ROD_MAST holds for every town (DemoPostal.h).
inline const std::vector<std::pair<std::string, std::string>>& DemoTowns() {
  static const std::vector<std::pair<std::string, std::string>> towns{
      {"中正", "100"}, {"北屯", "406"}, {"苓雅", "802"}, {"板橋", "220"}, {"大安", "106"}};
  return towns;
}

inline Row DemoHousehold(int i) {
  static const std::vector<std::string> roads{"中山路", "民生路", "中正路", "光復路一段"};
  const std::size_t n = static_cast<std::size_t>(i);
  const auto& [town, section] = DemoTowns()[n % DemoTowns().size()];
  return {{{"FLO_NO", DemoNumber(i)},
           {"FLO_NA", DemoName(i)},
           {"FLO_NA5", DemoName(i)},
           {"TEL_NO1", "02" + DemoNumber(i * 7919 % 100000000, 8)},
           {"SEC_NO", section},
           {"CTY_AL", town},
           {"ROAD", roads[n % roads.size()]},
           {"NO_BGN", std::to_string(1 + i % 200)},
           {"SEX_C", i % 2 ? "1" : "2"}}};
}

inline std::vector<Row> DemoMembers(int i) {
  std::vector<Row> rows{
      {{{"FLO_NO", DemoNumber(i)}, {"SEQ_NO", "01"}, {"REL_C", "本人"}, {"MEB_NA", DemoName(i)}}}};
  if (i % 2 == 0)
    rows.push_back({{{"FLO_NO", DemoNumber(i)},
                     {"SEQ_NO", "02"},
                     {"REL_C", "子女"},
                     {"MEB_NA", DemoName(i + 7)}}});
  return rows;
}

}  // namespace systables
