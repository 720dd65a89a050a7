/*
 * Holds the layout of the system tables, fields and index tags, as one list built on first use,
 * and turns a single definition into the null-terminated arrays that the CodeBase create calls
 * expect. A caller finds a definition by name, builds EngineLists from it and passes the arrays on
 * while both still exist. The arrays borrow the definition's name and expression pointers, which
 * stay valid because the list is never rebuilt.
 */
#include "launcher/tables/TableDefinition.h"

#include "compat/Codes4.h"
#include "xbase/PathCase.h"

namespace launcher {

namespace {

// The usual tag: ascending, duplicate keys allowed, and marked filtered, for which EngineLists
// supplies kNotDeletedFilter.
constexpr TagDefinition tag(const char* name, const char* expression) {
  return {name, expression, true, 0, 0};
}
// As tag(), but EngineLists gives it a null filter, so every record has a key in it. CT2_MAS1
// repeats the expression of CT2_MAST in this form.
constexpr TagDefinition unfiltered(const char* name, const char* expression) {
  return {name, expression, false, 0, 0};
}

// The first tag of each table bears the table's own name, and openWithTag depends on that for
// SYS_MAST and FLO_MAST. Key parts are character fields of fixed width, so joined keys line up:
// AUT_NO+AUT_DAY is 3 + 8 = 11 characters. r4uniqueContinue keeps one key for equal values while
// still accepting the records, so a road with several SCOOP rows appears once in ROD_CROD. Changed
// fields reach newly created files only; a tag that names a field absent from an existing file
// makes its index rebuild fail.
std::vector<TableDefinition> makeTables() {
  return {
      {"AUT_MAST",
       {{"AUT_NO", 'C', 3}, {"AUT_DAY", 'C', 8}, {"SEQ_NO", 'N', 5}},
       {{"AUT_MAST", "AUT_NO+AUT_DAY", true, 0, r4descending}}},
      {"CT2_MAST",
       {{"SEC_NO", 'C', 3},
        {"CTY_AL", 'C', 4},
        {"CTY_NA", 'C', 12},
        {"SIT_NO", 'C', 2},
        {"ARI_NO", 'C', 3},
        {"IS_CTY", 'C', 1},
        {"STD_AL", 'C', 4},
        {"IS_SEC", 'C', 1},
        {"SLF_GET", 'C', 1},
        {"MOD_TIME", 'C', 16},
        {"ADD_SUM", 'N', 4},
        {"THS_SIT", 'C', 2},
        {"MOD_TIME1", 'C', 16},
        {"HAD_TRA", 'C', 1},
        {"MOD_TIME3", 'C', 16},
        {"DIS_N", 'N', 2},
        {"ORG_SIT_NO", 'C', 2},
        {"IS_TUR", 'C', 1}},
       {tag("CT2_MAST", "IS_CTY+CTY_AL+STD_AL"), tag("CT2_CTYN", "CTY_NA"),
        tag("CT2_SECN", "IS_SEC+SEC_NO+CTY_AL"), tag("CT2_SSIT", "IS_SEC+SIT_NO+SEC_NO+CTY_AL"),
        unfiltered("CT2_MODT", "MOD_TIME1"), tag("CT2_CTYA", "CTY_AL"),
        unfiltered("CT2_HARI", "HAD_TRA+THS_SIT"), unfiltered("CT2_MOD3", "THS_SIT+MOD_TIME3"),
        unfiltered("CT2_MAS1", "IS_CTY+CTY_AL+STD_AL"), tag("CT2_ICTY", "IS_SEC+CTY_AL")}},
      {"EMP_MAST",
       {{"EMP_NO", 'C', 3},
        {"EMP_NA", 'C', 8},
        {"SEX_C", 'C', 1},
        {"TEL_NO1", 'C', 10},
        {"TEL_NO2", 'C', 10},
        {"FAX_NO", 'C', 10},
        {"MOB_NO", 'C', 10},
        {"SEC_NO", 'C', 3},
        {"CTY_AL", 'C', 4},
        {"ROAD", 'C', 20},
        {"LANE", 'C', 4},
        {"ALLEY", 'C', 4},
        {"NO_BGN", 'C', 4},
        {"NO_BGN1", 'C', 4},
        {"FL_ROOM", 'C', 20},
        {"NOT_C", 'C', 30}},
       {tag("EMP_MAST", "EMP_NO")}},
      {"FLO_MAST",
       {{"FLO_NO", 'C', 6},
        {"FLO_NA", 'W', 8},
        {"TEL_NO1", 'C', 10},
        {"TEL_NO2", 'C', 10},
        {"FAX_NO", 'C', 10},
        {"MOB_NO", 'C', 10},
        {"SEC_NO", 'C', 3},
        {"CTY_AL", 'C', 4},
        {"ROAD", 'C', 20},
        {"LANE", 'C', 4},
        {"ALLEY", 'C', 4},
        {"NO_BGN", 'C', 4},
        {"NO_BGN1", 'C', 4},
        {"FL_ROOM", 'C', 20},
        {"NOT_C", 'C', 30},
        {"SEX_C", 'C', 1},
        {"ADDR_C", 'C', 1},
        {"E_ADDR", 'C', 40},
        {"FLO_NA5", 'C', 8}},
       {tag("FLO_MAST", "FLO_NO"), tag("FLO_NAME", "FLO_NA5"), tag("FLO_TEL1", "TEL_NO1")}},
      {"FSS_MAST",
       {{"FLO_NO", 'C', 6}, {"SES_NO", 'C', 4}},
       {tag("FSS_MAST", "FLO_NO+SES_NO"), tag("FSS_SESN", "SES_NO+FLO_NO")}},
      {"MEB_MAST",
       {{"FLO_NO", 'C', 6},
        {"SEQ_NO", 'C', 2},
        {"MEB_NA", 'C', 8},
        {"BIR_DAY", 'C', 8},
        {"LUN_YEAR", 'C', 4},
        {"LEAP_MON", 'C', 1},
        {"LUN_MON", 'C', 2},
        {"LUN_DAY", 'C', 2},
        {"AN_C", 'C', 1},
        {"REL_C", 'C', 6},
        {"LUN_TIM", 'C', 1}},
       {tag("MEB_MAST", "FLO_NO+SEQ_NO"), tag("MEB_ANCF", "AN_C+FLO_NO"),
        tag("MEB_FMEB", "FLO_NO+MEB_NA")}},
      {"RE1_MAST",
       {{"REG_NO", 'C', 11},
        {"SEQ_NO", 'C', 2},
        {"MEB_NA", 'C', 8},
        {"BIR_DAY", 'C', 8},
        {"LUN_YEAR", 'C', 4},
        {"LUN_MON", 'C', 2},
        {"LUN_DAY", 'C', 2},
        {"AN_C", 'C', 1},
        {"LUN_TIM", 'C', 1}},
       {tag("RE1_MAST", "REG_NO+SEQ_NO")}},
      {"REG_MAST",
       {{"REG_NO", 'C', 11},
        {"REG_DAY", 'C', 8},
        {"REC_NO", 'C', 8},
        {"FLO_NO", 'C', 6},
        {"SES_NO", 'C', 4},
        {"REG_FEE", 'N', 6},
        {"EMP_NO", 'C', 3}},
       {tag("REG_MAST", "REG_NO"), tag("REG_SESD", "SES_NO+REG_DAY")}},
      {"ROD_MAST",
       {{"CTY_AL", 'C', 4},
        {"ZIP_NO", 'C', 5},
        {"SEC_NO", 'C', 3},
        {"EVEN", 'C', 1},
        {"SCOOP", 'C', 30},
        {"ROAD", 'C', 20},
        {"LANE", 'C', 4},
        {"LANE1", 'C', 4},
        {"ALLEY", 'C', 4},
        {"ALLEY1", 'C', 4},
        {"NO_BGN", 'C', 4},
        {"NO_END", 'C', 4},
        {"NO_BGN1", 'C', 4},
        {"NO_END1", 'C', 4},
        {"MOD_TIME", 'C', 16},
        {"HAD_TRA", 'C', 1}},
       {tag("ROD_MAST", "CTY_AL+ROAD+SCOOP"),
        {"ROD_CROD", "CTY_AL+ROAD", true, r4uniqueContinue, 0},
        {"ROD_SECR", "SEC_NO+ROAD", true, r4uniqueContinue, 0},
        tag("ROD_ZIPR", "ZIP_NO+ROAD+SCOOP"),
        unfiltered("ROD_MAS1", "ZIP_NO+ROAD+SCOOP"),
        unfiltered("ROD_MODT", "MOD_TIME"),
        unfiltered("ROD_HARI", "HAD_TRA")}},
      {"SES_MAST", {{"SES_NO", 'C', 4}, {"SES_NA", 'C', 10}}, {tag("SES_MAST", "SES_NO")}},
      {"SYS_MAST",
       {{"SEQ_NO", 'C', 3},
        {"BAK_PATH", 'C', 30},
        {"ELS_VER", 'C', 5},
        {"CUS_STR", 'C', 30},
        {"PRI_VER", 'C', 5},
        {"PAGE_HDR", 'C', 40},
        {"PAGE_FTR", 'C', 40},
        {"QOR_ADDR", 'C', 50}},
       {tag("SYS_MAST", "SEQ_NO")}},
  };
}

}  // namespace

const std::vector<TableDefinition>& systemTables() {
  // Built once, on the first call, and kept until the program ends, so pointers and references
  // into it may be stored.
  static const std::vector<TableDefinition> tables = makeTables();
  return tables;
}

// Compares without regard to case and returns a pointer into the static list, which the caller
// must not free; null when no table has the name.
const TableDefinition* findDefinition(std::string_view name) {
  for (const auto& t : systemTables())
    if (xb::pathcase::equalNoCase(t.name, name)) return &t;
  return nullptr;
}

// Names and expressions are not copied, so def must outlive this object. The casts only satisfy
// the engine's non-const members; nothing is written through them here. Decimals are always 0, so
// an 'N' field such as REG_FEE, width 6, holds whole numbers.
EngineLists::EngineLists(const TableDefinition& def) {
  for (const auto& f : def.fields)
    fields.push_back({const_cast<char*>(f.name), static_cast<short>(f.type), f.width, 0, 0});
  // The engine gets no count and stops at the null name: the eight fields of SYS_MAST make nine
  // entries. Without this one it would read past the end.
  fields.push_back({nullptr, 0, 0, 0, 0});
  for (const auto& t : def.tags)
    tags.push_back({const_cast<char*>(t.name), t.expression,
                    t.filtered ? kNotDeletedFilter : nullptr, t.unique, t.descending});
  // The same end mark for the tags; the single tag of SYS_MAST gives two entries.
  tags.push_back({nullptr, nullptr, nullptr, 0, 0});
}

}  // namespace launcher
