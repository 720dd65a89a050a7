#include "SystemTables.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "compat/d4all.h"
#include "xbase/CodePage.h"

namespace systables {

namespace {

constexpr int kUnique = 25;
constexpr int kDescending = 10;

std::vector<TableSpec> makeTables() {
  return {
      {"AUT_MAST",
       {{"AUT_NO", 'C', 3, 0}, {"AUT_DAY", 'C', 8, 0}, {"SEQ_NO", 'N', 5, 0}},
       {{"AUT_MAST", "AUT_NO+AUT_DAY", true, 0, kDescending}}},
      {"CT2_MAST",
       {{"SEC_NO", 'C', 3, 0},
        {"CTY_AL", 'C', 4, 0},
        {"CTY_NA", 'C', 12, 0},
        {"SIT_NO", 'C', 2, 0},
        {"ARI_NO", 'C', 3, 0},
        {"IS_CTY", 'C', 1, 0},
        {"STD_AL", 'C', 4, 0},
        {"IS_SEC", 'C', 1, 0},
        {"SLF_GET", 'C', 1, 0},
        {"MOD_TIME", 'C', 16, 0},
        {"ADD_SUM", 'N', 4, 0},
        {"THS_SIT", 'C', 2, 0},
        {"MOD_TIME1", 'C', 16, 0},
        {"HAD_TRA", 'C', 1, 0},
        {"MOD_TIME3", 'C', 16, 0},
        {"DIS_N", 'N', 2, 0},
        {"ORG_SIT_NO", 'C', 2, 0},
        {"IS_TUR", 'C', 1, 0}},
       {{"CT2_MAST", "IS_CTY+CTY_AL+STD_AL", true, 0, 0},
        {"CT2_CTYN", "CTY_NA", true, 0, 0},
        {"CT2_SECN", "IS_SEC+SEC_NO+CTY_AL", true, 0, 0},
        {"CT2_SSIT", "IS_SEC+SIT_NO+SEC_NO+CTY_AL", true, 0, 0},
        {"CT2_MODT", "MOD_TIME1", false, 0, 0},
        {"CT2_CTYA", "CTY_AL", true, 0, 0},
        {"CT2_HARI", "HAD_TRA+THS_SIT", false, 0, 0},
        {"CT2_MOD3", "THS_SIT+MOD_TIME3", false, 0, 0},
        {"CT2_MAS1", "IS_CTY+CTY_AL+STD_AL", false, 0, 0},
        {"CT2_ICTY", "IS_SEC+CTY_AL", true, 0, 0}}},
      {"EMP_MAST",
       {{"EMP_NO", 'C', 3, 0},
        {"EMP_NA", 'C', 8, 0},
        {"SEX_C", 'C', 1, 0},
        {"TEL_NO1", 'C', 10, 0},
        {"TEL_NO2", 'C', 10, 0},
        {"FAX_NO", 'C', 10, 0},
        {"MOB_NO", 'C', 10, 0},
        {"SEC_NO", 'C', 3, 0},
        {"CTY_AL", 'C', 4, 0},
        {"ROAD", 'C', 20, 0},
        {"LANE", 'C', 4, 0},
        {"ALLEY", 'C', 4, 0},
        {"NO_BGN", 'C', 4, 0},
        {"NO_BGN1", 'C', 4, 0},
        {"FL_ROOM", 'C', 20, 0},
        {"NOT_C", 'C', 30, 0}},
       {{"EMP_MAST", "EMP_NO", true, 0, 0}}},
      {"FLO_MAST",
       {{"FLO_NO", 'C', 6, 0},
        {"FLO_NA", 'W', 8, 0},
        {"TEL_NO1", 'C', 10, 0},
        {"TEL_NO2", 'C', 10, 0},
        {"FAX_NO", 'C', 10, 0},
        {"MOB_NO", 'C', 10, 0},
        {"SEC_NO", 'C', 3, 0},
        {"CTY_AL", 'C', 4, 0},
        {"ROAD", 'C', 20, 0},
        {"LANE", 'C', 4, 0},
        {"ALLEY", 'C', 4, 0},
        {"NO_BGN", 'C', 4, 0},
        {"NO_BGN1", 'C', 4, 0},
        {"FL_ROOM", 'C', 20, 0},
        {"NOT_C", 'C', 30, 0},
        {"SEX_C", 'C', 1, 0},
        {"ADDR_C", 'C', 1, 0},
        {"E_ADDR", 'C', 40, 0},
        {"FLO_NA5", 'C', 8, 0}},
       {{"FLO_MAST", "FLO_NO", true, 0, 0},
        {"FLO_NAME", "FLO_NA5", true, 0, 0},
        {"FLO_TEL1", "TEL_NO1", true, 0, 0}}},
      {"FSS_MAST",
       {{"FLO_NO", 'C', 6, 0}, {"SES_NO", 'C', 4, 0}},
       {{"FSS_MAST", "FLO_NO+SES_NO", true, 0, 0}, {"FSS_SESN", "SES_NO+FLO_NO", true, 0, 0}}},
      {"MEB_MAST",
       {{"FLO_NO", 'C', 6, 0},
        {"SEQ_NO", 'C', 2, 0},
        {"MEB_NA", 'C', 8, 0},
        {"BIR_DAY", 'C', 8, 0},
        {"LUN_YEAR", 'C', 4, 0},
        {"LEAP_MON", 'C', 1, 0},
        {"LUN_MON", 'C', 2, 0},
        {"LUN_DAY", 'C', 2, 0},
        {"AN_C", 'C', 1, 0},
        {"REL_C", 'C', 6, 0},
        {"LUN_TIM", 'C', 1, 0}},
       {{"MEB_MAST", "FLO_NO+SEQ_NO", true, 0, 0},
        {"MEB_ANCF", "AN_C+FLO_NO", true, 0, 0},
        {"MEB_FMEB", "FLO_NO+MEB_NA", true, 0, 0}}},
      {"RE1_MAST",
       {{"REG_NO", 'C', 11, 0},
        {"SEQ_NO", 'C', 2, 0},
        {"MEB_NA", 'C', 8, 0},
        {"BIR_DAY", 'C', 8, 0},
        {"LUN_YEAR", 'C', 4, 0},
        {"LUN_MON", 'C', 2, 0},
        {"LUN_DAY", 'C', 2, 0},
        {"AN_C", 'C', 1, 0},
        {"LUN_TIM", 'C', 1, 0}},
       {{"RE1_MAST", "REG_NO+SEQ_NO", true, 0, 0}}},
      {"REG_MAST",
       {{"REG_NO", 'C', 11, 0},
        {"REG_DAY", 'C', 8, 0},
        {"REC_NO", 'C', 8, 0},
        {"FLO_NO", 'C', 6, 0},
        {"SES_NO", 'C', 4, 0},
        {"REG_FEE", 'N', 6, 0},
        {"EMP_NO", 'C', 3, 0}},
       {{"REG_MAST", "REG_NO", true, 0, 0}, {"REG_SESD", "SES_NO+REG_DAY", true, 0, 0}}},
      {"ROD_MAST",
       {{"CTY_AL", 'C', 4, 0},
        {"ZIP_NO", 'C', 5, 0},
        {"SEC_NO", 'C', 3, 0},
        {"EVEN", 'C', 1, 0},
        {"SCOOP", 'C', 30, 0},
        {"ROAD", 'C', 20, 0},
        {"LANE", 'C', 4, 0},
        {"LANE1", 'C', 4, 0},
        {"ALLEY", 'C', 4, 0},
        {"ALLEY1", 'C', 4, 0},
        {"NO_BGN", 'C', 4, 0},
        {"NO_END", 'C', 4, 0},
        {"NO_BGN1", 'C', 4, 0},
        {"NO_END1", 'C', 4, 0},
        {"MOD_TIME", 'C', 16, 0},
        {"HAD_TRA", 'C', 1, 0}},
       {{"ROD_MAST", "CTY_AL+ROAD+SCOOP", true, 0, 0},
        {"ROD_CROD", "CTY_AL+ROAD", true, kUnique, 0},
        {"ROD_SECR", "SEC_NO+ROAD", true, kUnique, 0},
        {"ROD_ZIPR", "ZIP_NO+ROAD+SCOOP", true, 0, 0},
        {"ROD_MAS1", "ZIP_NO+ROAD+SCOOP", false, 0, 0},
        {"ROD_MODT", "MOD_TIME", false, 0, 0},
        {"ROD_HARI", "HAD_TRA", false, 0, 0}}},
      {"SES_MAST",
       {{"SES_NO", 'C', 4, 0}, {"SES_NA", 'C', 10, 0}},
       {{"SES_MAST", "SES_NO", true, 0, 0}}},
      {"SYS_MAST",
       {{"SEQ_NO", 'C', 3, 0},
        {"BAK_PATH", 'C', 30, 0},
        {"ELS_VER", 'C', 5, 0},
        {"CUS_STR", 'C', 30, 0},
        {"PRI_VER", 'C', 5, 0},
        {"PAGE_HDR", 'C', 40, 0},
        {"PAGE_FTR", 'C', 40, 0},
        {"QOR_ADDR", 'C', 50, 0}},
       {{"SYS_MAST", "SEQ_NO", true, 0, 0}}},
  };
}

struct Engine {
  CODE4* cb = code4initP();
  Engine() { code4errOff(cb, 1); }
  ~Engine() { code4initUndo(cb); }
};

std::string pathOf(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / (name + ".DBF")).string();
}

}  // namespace

const std::vector<TableSpec>& SystemTables() {
  static const std::vector<TableSpec> tables = makeTables();
  return tables;
}

const TableSpec& SystemTable(const std::string& name) {
  for (const auto& t : SystemTables())
    if (name == t.name) return t;
  throw std::runtime_error("no system table " + name);
}

void CreateSystemTable(const std::string& folder, const std::string& name) {
  CreateTable(folder, SystemTable(name));
}

void CreateTable(const std::string& folder, const TableSpec& spec) {
  Engine e;
  code4safety(e.cb, 0);
  std::vector<FIELD4INFO> fields;
  for (const auto& f : spec.fields)
    fields.push_back({const_cast<char*>(f.name), static_cast<short>(f.type),
                      static_cast<unsigned short>(f.width), static_cast<unsigned short>(f.decimals),
                      0});
  fields.push_back({nullptr, 0, 0, 0, 0});
  std::vector<TAG4INFO> tags;
  for (const auto& t : spec.tags)
    tags.push_back({const_cast<char*>(t.name), t.expression,
                    t.filtered ? ".NOT. DELETED()" : nullptr, static_cast<short>(t.unique),
                    static_cast<unsigned short>(t.descending)});
  tags.push_back({nullptr, nullptr, nullptr, 0, 0});
  DATA4* d = d4create(e.cb, pathOf(folder, spec.name).c_str(), fields.data(),
                      spec.tags.empty() ? nullptr : tags.data());
  if (d == nullptr)
    throw std::runtime_error(std::string("cannot create ") + spec.name + ": " +
                             std::to_string(code4errorCode(e.cb, 0)));
  d4close(d);
}

void AppendRows(const std::string& folder, const std::string& name, const std::vector<Row>& rows) {
  Engine e;
  DATA4* d = d4open(e.cb, pathOf(folder, name).c_str());
  if (d == nullptr) throw std::runtime_error("cannot open " + name);
  for (const Row& row : rows) {
    d4appendStart(d, 0);
    for (const auto& [field, value] : row.values) {
      FIELD4* f = d4field(d, field.c_str());
      if (f == nullptr) throw std::runtime_error("no field " + field + " in " + name);
      if (f4type(f) == 'W') {
        const std::u16string wide = xb::codepage::toUtf16(
            xb::codepage::fromUtf8(value, xb::CodePageId::Cp950), xb::CodePageId::Cp950);
        f4assignUnicode(f, wide.c_str());
      } else if (f4type(f) == 'M') {
        f4memoAssign(f, xb::codepage::fromUtf8(value, xb::CodePageId::Cp950).c_str());
      } else {
        f4assign(f, xb::codepage::fromUtf8(value, xb::CodePageId::Cp950).c_str());
      }
    }
    if (row.deleted) d4delete(d);
    if (d4append(d) != 0) throw std::runtime_error("cannot append to " + name);
  }
  d4close(d);
}

}  // namespace systables
