#pragma once
// The records of the crash campaign: every field says which record and
// which version it is, so that a record written half (a torn write, an old
// memo pointer) shows. Shared by xbase_child and the tests.
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/Codes.h"
#include "xbase/Table.h"
#include "xbase/TagDescription.h"

namespace campaign {

// ID N8, VER N6, NAME C20, AMT N10.2, NOTE M, TAIL N6 (= VER again, at the
// far end of the record).
inline std::vector<xb::FieldSpec> fields() {
  return {{"ID", 'N', 8, 0},   {"VER", 'N', 6, 0},  {"NAME", 'C', 20, 0},
          {"AMT", 'N', 10, 2}, {"NOTE", 'M', 4, 0}, {"TAIL", 'N', 6, 0}};
}

// Keys that move on every version, a FOR filter on the deletion mark, a
// unique tag with shared keys and a descending one.
inline std::vector<xb::TagDescription> tags() {
  return {{"IDS", "ID", ".NOT. DELETED()", 0, 0},
          {"NAME", "NAME", "", 0, 0},
          {"NAMEU", "LEFT(NAME,4)", "", xb::r4uniqueContinue, 0},
          {"AMTD", "AMT", "", 0, xb::r4descending},
          {"VERS", "STR(VER,6)+NAME", ".NOT. DELETED()", 0, 0}};
}

inline std::string name(std::uint32_t id, std::uint32_t ver) {
  return "R" + std::to_string(id % 97) + "-" + std::to_string(id) + "V" + std::to_string(ver);
}
inline double amount(std::uint32_t id, std::uint32_t ver) {
  return static_cast<double>((id * 7 + ver * 13) % 1000) + 0.25;
}
inline std::string memo(std::uint32_t id, std::uint32_t ver) {
  std::string text;
  const std::string part = "note " + std::to_string(id) + "/" + std::to_string(ver) + ";";
  for (std::uint32_t i = 0; i < 3 + (id + ver) % 40; ++i) text += part;
  return text;
}
inline bool deleted(std::uint32_t ver) {
  return ver % 5 == 0;
}

// Fills the record buffer with version `ver` of record `id`.
inline int put(xb::Table& t, std::uint32_t id, std::uint32_t ver) {
  int rc = t.field(0).assignNumber(id);
  if (rc == 0) rc = t.field(1).assignNumber(ver);
  if (rc == 0) rc = t.field(2).assign(name(id, ver));
  if (rc == 0) rc = t.field(3).assignNumber(amount(id, ver));
  if (rc == 0) rc = t.field(4).assignMemo(memo(id, ver));
  if (rc == 0) rc = t.field(5).assignNumber(ver);
  if (rc == 0) rc = deleted(ver) ? t.deleteRecord() : t.recall();
  return rc;
}

}  // namespace campaign
