// The structure upgrade carries every record over by field name.
#include <functional>

#include "UpgradeFixture.h"
#include "compat/Codes4.h"

namespace {

using launchertest::Field;
using launchertest::Row;
using launchertest::UpgradeTest;

// One case of the table-driven test below: a dbf is written from oldFields and rows, upgraded,
// then compared with expected by position. An expected row may name fewer fields than the table
// has; the ones it leaves out are not compared.
struct StructureCase {
  const char* label;
  const char* table;  // lower case
  std::vector<Field> oldFields;
  std::vector<Row> rows;
  std::vector<Row> expected;  // fields of the new structure that must match
  // True when a value must be cut or dropped on the way. The test then wants the first message box
  // to speak of incomplete data, and wants no such text there when this is false.
  bool lossy;
};

// UTF-8 of the Big5 user-defined character FA40 (private-use U+E000).
const std::string kUdc = "\xEE\x80\x80";

// The target structure is not part of a case; it comes from the definition of the named table, so
// a change to that definition can change what is expected here. In the narrowed case the eight
// characters take 16 bytes in Big5 and the five that remain take 10. In the widened case the three
// characters fill the old six bytes exactly. The last case leaves FLO_NA5 out of its second
// expected record, so what the é turns into is not compared.
std::vector<StructureCase> structureCases() {
  return {
      {"field added, deleted records kept, also before the first live one",
       "ses_mast",
       {{"SES_NO", 'C', 4}},
       {{{{"SES_NO", "0000"}}, true}, {{{"SES_NO", "0001"}}}, {{{"SES_NO", "0002"}}, true}},
       {{{{"SES_NO", "0000"}, {"SES_NA", ""}}, true},
        {{{"SES_NO", "0001"}, {"SES_NA", ""}}},
        {{{"SES_NO", "0002"}, {"SES_NA", ""}}, true}},
       false},
      {"field removed and order changed: values follow names",
       "ses_mast",
       {{"SES_NA", 'C', 10}, {"OLD_C", 'C', 5}, {"SES_NO", 'C', 4}},
       {{{{"SES_NA", "普渡"}, {"OLD_C", "x"}, {"SES_NO", "0007"}}}},
       {{{{"SES_NO", "0007"}, {"SES_NA", "普渡"}}}},
       false},
      {"widened",
       "ses_mast",
       {{"SES_NO", 'C', 2}, {"SES_NA", 'C', 6}},
       {{{{"SES_NO", "12"}, {"SES_NA", "光明燈"}}}},
       {{{{"SES_NO", "12"}, {"SES_NA", "光明燈"}}}},
       false},
      {"narrowed: the cut is listed",
       "ses_mast",
       {{"SES_NO", 'C', 4}, {"SES_NA", 'C', 20}},
       {{{{"SES_NO", "0001"}, {"SES_NA", "光明燈法會大普渡"}}},
        {{{"SES_NO", "0002"}, {"SES_NA", "短"}}}},
       {{{{"SES_NO", "0001"}, {"SES_NA", "光明燈法會"}}}, {{{"SES_NO", "0002"}, {"SES_NA", "短"}}}},
       true},
      {"number to text",
       "ses_mast",
       {{"SES_NO", 'N', 4}, {"SES_NA", 'C', 10}},
       {{{{"SES_NO", "12"}, {"SES_NA", "a"}}}},
       {{{{"SES_NO", "12"}, {"SES_NA", "a"}}}},
       false},
      {"text to number: a text that is no number is listed",
       "reg_mast",
       {{"REG_NO", 'C', 11}, {"REG_FEE", 'C', 6}},
       {{{{"REG_NO", "11501010001"}, {"REG_FEE", "1200"}}},
        {{{"REG_NO", "11501010002"}, {"REG_FEE", "abc"}}}},
       {{{{"REG_NO", "11501010001"}, {"REG_FEE", "1200"}}},
        {{{"REG_NO", "11501010002"}, {"REG_FEE", ""}}}},
       true},
      {"text to wide with Big5 and a user-defined character",
       "flo_mast",
       {{"FLO_NO", 'C', 6}, {"FLO_NA", 'C', 8}},
       {{{{"FLO_NO", "000001"}, {"FLO_NA", "王大" + kUdc}}}},
       {{{{"FLO_NO", "000001"}, {"FLO_NA", "王大" + kUdc}, {"FLO_NA5", ""}}}},
       false},
      {"wide to text: a character Big5 lacks is listed",
       "flo_mast",
       {{"FLO_NO", 'C', 6}, {"FLO_NA", 'W', 8}, {"FLO_NA5", 'W', 8}},
       {{{{"FLO_NO", "000001"}, {"FLO_NA", "陳" + kUdc}, {"FLO_NA5", "陳" + kUdc}}},
        {{{"FLO_NO", "000002"}, {"FLO_NA", "李"}, {"FLO_NA5", "李\xC3\xA9"}}}},
       {{{{"FLO_NO", "000001"}, {"FLO_NA", "陳" + kUdc}, {"FLO_NA5", "陳" + kUdc}}},
        {{{"FLO_NO", "000002"}, {"FLO_NA", "李"}}}},
       true},
  };
}

// The cases share one data folder and one pack, and several use ses_mast, so each round first
// clears what the round before left behind.
TEST_F(UpgradeTest, StructureChangesKeepEveryRecordByName) {
  for (const auto& c : structureCases()) {
    SCOPED_TRACE(c.label);
    const std::string file = c.table + std::string(".dbf");
    // Removing a file that does not exist just returns false, so the first round needs no check of
    // its own.
    std::filesystem::remove(data() / file);
    for (const auto& f : launcher::findFiles(data(), std::string(c.table) + ".cdx"))
      std::filesystem::remove(data() / f);
    makeTable(file, c.oldFields, c.rows);
    // The test looks at boxes[0], which would otherwise still be the box of an earlier case.
    host.boxes.clear();
    // Yes accepts the loss in the lossy cases. The list is assigned, not appended to, so an answer
    // that a lossless case had no use for cannot pile up.
    host.answers = {hub::kIdYes};
    ASSERT_EQ(run(c.table), 0) << pack.errorText();
    // Checked both ways: a loss without the box fails, and so does the box without a loss. The
    // test for empty comes first because boxes[0] must not be read when nothing was shown.
    EXPECT_EQ(!host.boxes.empty() && host.boxes[0].text.find("資料不完整") != std::string::npos,
              c.lossy);
    const auto rows = readRows(file);
    // Has to be an ASSERT, since the loop uses the same index for c.expected.
    ASSERT_EQ(rows.size(), c.expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].deleted, c.expected[i].deleted) << i;
      for (const auto& [name, value] : c.expected[i].values)
        EXPECT_EQ(rows[i].values.at(name), value) << name << " of record " << i + 1;
      // Catches a field that should have gone, such as OLD_C in the second case, which the
      // comparison by name would pass over.
      EXPECT_EQ(rows[i].values.size(), launcher::findDefinition(c.table)->fields.size());
    }
    // The copy needs its index too: the tags must be those of the definition, although the cases
    // set up none beforehand.
    EXPECT_EQ(tagsOf(file), definedTags(c.table));
    EXPECT_TRUE(workFiles().empty());
  }
}

// Answering No to the loss must end the run with -1 and a message that the original file is
// unchanged, and the table's bytes must bear that out.
TEST_F(UpgradeTest, RefusedLossLeavesTheTableAsItWas) {
  makeTable("ses_mast.dbf", {{"SES_NO", 'C', 4}, {"SES_NA", 'C', 20}},
            {{{{"SES_NO", "0001"}, {"SES_NA", "光明燈法會大普渡"}}}});
  indexTable("ses_mast");
  // Read after indexing, so that anything indexing writes into the table is already part of the
  // bytes compared later.
  const std::string before = launchertest::readFile(data() / "ses_mast.dbf");
  host.answers = {hub::kIdNo};
  EXPECT_EQ(run("ses_mast"), -1);
  EXPECT_NE(pack.errorText().find("原資料檔未變更"), std::string::npos);
  EXPECT_EQ(launchertest::readFile(data() / "ses_mast.dbf"), before);
  EXPECT_TRUE(workFiles().empty());
}

TEST_F(UpgradeTest, TableAsDefinedIsLeftByteForByte) {
  launcher::CodGeni maker;
  maker.setCode(&cb);
  maker.setDirectory(data());
  // The table's own routine creates the files, so structure and tags match the definition without
  // being spelled out here a second time.
  ASSERT_EQ(launcher::chk_emp(0, &maker), 0);
  const auto dbf = *launcher::findFile(data(), "emp_mast.dbf");
  const auto cdx = *launcher::findFile(data(), "emp_mast.cdx");
  const std::string dbfBytes = launchertest::readFile(dbf);
  const std::string cdxBytes = launchertest::readFile(cdx);
  ASSERT_EQ(run("emp_mast"), 0) << pack.errorText();
  // Bytes are compared instead of records, because a needless copy could give equal records and
  // still have rewritten the file.
  EXPECT_EQ(launchertest::readFile(dbf), dbfBytes);
  EXPECT_EQ(launchertest::readFile(cdx), cdxBytes);
  EXPECT_TRUE(workFiles().empty());
}

// Data before version 2.000: FLO_NA5 goes in with a copy of FLO_MAST, before
// its tags are built, whether or not its fields are as defined.
TEST_F(UpgradeTest, DueNamesAreFilledBeforeTheTagsAreBuilt) {
  for (const bool lacksNa5 : {false, true}) {
    SCOPED_TRACE(lacksNa5 ? "lacks FLO_NA5" : "as defined");
    for (const auto& f : launcher::findFiles(data(), "flo_mast.*"))
      std::filesystem::remove(data() / f);
    std::vector<Field> fields;
    for (const auto& f : launcher::findDefinition("FLO_MAST")->fields)
      fields.push_back({f.name, f.type, f.width});
    // Relies on FLO_NA5 being the last field of the definition. A field added after it would be
    // dropped here instead.
    if (lacksNa5) fields.pop_back();
    // Neither record gives a FLO_NA5. The names stand in the reverse of their Big5 order, so
    // record numbers tell file order from tag order further down.
    makeTable("flo_mast.dbf", fields,
              {{{{"FLO_NO", "000002"}, {"FLO_NA", "林小美"}}},
               {{{"FLO_NO", "000001"}, {"FLO_NA", "王大"}}}});
    if (!lacksNa5) indexTable("flo_mast");
    // Set in each round, as both upgrades are to do the fill.
    pack.setFillFloNa5(true);
    ASSERT_EQ(run("flo_mast"), 0) << pack.errorText();
    EXPECT_TRUE(pack.floNa5Filled());
    const auto rows = readRows("flo_mast.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].values.at("FLO_NA5"), "林小美");
    EXPECT_EQ(rows[1].values.at("FLO_NA5"), "王大");
    // The name tag holds the names, in their order.
    DATA4* d = d4open(&cb, (data() / "flo_mast.dbf").string().c_str());
    ASSERT_NE(d, nullptr);
    // A null name stands for the index file named after the table.
    ASSERT_NE(i4open(d, nullptr), nullptr);
    d4tagSelect(d, d4tag(d, "FLO_NAME"));
    // The key has to be in the table's code page, hence cp(). A tag built while the names were
    // still blank would not hold it.
    EXPECT_EQ(d4seek(d, hubtest::cp("林小美").c_str()), 0);
    EXPECT_EQ(d4recNo(d), 1);
    EXPECT_EQ(d4top(d), 0);
    EXPECT_EQ(d4recNo(d), 2);  // 王 sorts before 林 in Big5
    // The next round deletes and rewrites these files, and the upgrade wants the table to itself.
    d4close(d);
    EXPECT_TRUE(workFiles().empty());
  }
}

TEST_F(UpgradeTest, WrongHeaderCountIsMendedBeforeTheCopy) {
  makeTable("ses_mast.dbf", {{"SES_NO", 'C', 4}},
            {{{{"SES_NO", "0001"}}}, {{{"SES_NO", "0002"}}}, {{{"SES_NO", "0003"}}}});
  {
    std::fstream f(data() / "ses_mast.dbf", std::ios::in | std::ios::out | std::ios::binary);
    // Bytes 4 to 7 of a dbf header hold the record count, low byte first. Writing 1, 0, 0, 0 makes
    // the header claim one record while three follow; a copy that went by it would lose two. The
    // inner block closes the stream, so the bytes are written before the upgrade opens the file.
    f.seekp(4);
    const char one[4] = {1, 0, 0, 0};
    f.write(one, 4);
  }
  ASSERT_EQ(run("ses_mast"), 0) << pack.errorText();
  EXPECT_EQ(readRows("ses_mast.dbf").size(), 3u);
}

// Nothing is put in the folder first. An absent table is no error for the upgrade: it ends with 0
// and leaves a table without records but with its defined tags.
TEST_F(UpgradeTest, MissingTableIsCreatedEmpty) {
  ASSERT_EQ(run("aut_mast"), 0) << pack.errorText();
  EXPECT_TRUE(readRows("AUT_MAST.DBF").empty());
  EXPECT_EQ(tagsOf("AUT_MAST.DBF"), definedTags("AUT_MAST"));
}

// A table with a memo field, which no table of the system has yet.
const launcher::TableDefinition kMemoTable{
    "MEM_MAST", {{"MEM_NO", 'C', 4}, {"NOTE", 'M', 10}}, {{"MEM_MAST", "MEM_NO", true, 0, 0}}};

// Has the form of a table routine, so setRoutine can take it. The definition is passed directly
// because it exists only in this test.
int chk_mem(int open, launcher::CodGeni* object) {
  return launcher::checkTable(kMemoTable, open, *object);
}

// Upgrades mem_mast.dbf by a table routine of the test's own.
int runMemTable(launcher::filPack& pack, launcher::TableRoutine routine) {
  pack.setTable("mem", "mem_mast", 0);
  pack.setRoutine(routine);
  pack.setMode("5");
  return pack.process();
}

TEST_F(UpgradeTest, MemoTextsMoveInWithTheNewDataFile) {
  // Far longer than the 10 bytes NOTE takes in the record, which only refer to the text in the
  // memo file.
  const std::string longText(3000, 'x');
  // MEM_NO grows from 2 to 4, which forces the copy. The long text sits in a deleted record, and
  // the empty one follows it so that a text carried over from the record before would show.
  makeTable("mem_mast.dbf", {{"MEM_NO", 'C', 2}, {"NOTE", 'M', 10}},
            {{{{"MEM_NO", "01"}, {"NOTE", "第一筆備註"}}},
             {{{"MEM_NO", "02"}, {"NOTE", longText}}, true},
             {{{"MEM_NO", "03"}, {"NOTE", ""}}}});
  ASSERT_EQ(runMemTable(pack, chk_mem), 0) << pack.errorText();
  const auto rows = readRows("mem_mast.dbf");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].values.at("NOTE"), "第一筆備註");
  EXPECT_EQ(rows[1].values.at("NOTE"), longText);
  EXPECT_TRUE(rows[1].deleted);
  EXPECT_EQ(rows[2].values.at("NOTE"), "");
  EXPECT_EQ(rows[2].values.at("MEM_NO"), "03");
  EXPECT_TRUE(workFiles().empty());
  EXPECT_EQ(tagsOf("mem_mast.dbf").size(), 1u);
  // Run again: the table is as defined now and is left alone.
  const std::string memo = launchertest::readFile(data() / "mem_mast.fpt");
  // Uses the table, routine and mode still set from runMemTable.
  ASSERT_EQ(pack.process(), 0) << pack.errorText();
  EXPECT_EQ(launchertest::readFile(data() / "mem_mast.fpt"), memo);
}

// A memo field among fields laid out as before: the fields ahead of it move
// as one block, the memo texts through the new memo file.
const launcher::TableDefinition kMemoTableGrown{
    "MEM_MAST",
    {{"MEM_NO", 'C', 4}, {"NOTE", 'M', 10}, {"MEM_NA", 'C', 6}, {"MEM_TEL", 'C', 8}},
    {{"MEM_MAST", "MEM_NO", true, 0, 0}}};

// Same as chk_mem, but for the definition with MEM_TEL added at the end.
int chk_mem_grown(int open, launcher::CodGeni* object) {
  return launcher::checkTable(kMemoTableGrown, open, *object);
}

TEST_F(UpgradeTest, FieldsLaidOutAsBeforeMoveWithTheirMemoTexts) {
  // Order and widths equal the first three fields of the grown definition: 4 + 10 + 6 = 20 bytes
  // stay where they were, and only the 8 bytes of MEM_TEL are new.
  makeTable("mem_mast.dbf", {{"MEM_NO", 'C', 4}, {"NOTE", 'M', 10}, {"MEM_NA", 'C', 6}},
            {{{{"MEM_NO", "0001"}, {"NOTE", "舊備註"}, {"MEM_NA", "王大明"}}},
             {{{"MEM_NO", "0002"}, {"NOTE", ""}, {"MEM_NA", "李"}}, true}});
  ASSERT_EQ(runMemTable(pack, chk_mem_grown), 0) << pack.errorText();
  const auto rows = readRows("mem_mast.dbf");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].values.at("MEM_NO"), "0001");
  // NOTE lies within the unchanged bytes, but its reference has a meaning only in the old memo
  // file, so the text itself is compared.
  EXPECT_EQ(rows[0].values.at("NOTE"), "舊備註");
  EXPECT_EQ(rows[0].values.at("MEM_NA"), "王大明");
  EXPECT_EQ(rows[0].values.at("MEM_TEL"), "");
  EXPECT_FALSE(rows[0].deleted);
  EXPECT_EQ(rows[1].values.at("MEM_NA"), "李");
  EXPECT_TRUE(rows[1].deleted);
}

// Each index differs from the definition in one respect and is rebuilt.
TEST_F(UpgradeTest, DifferingTagsAreRebuilt) {
  struct TagCase {
    const char* label;
    // Works on a list that matches the definition. Its last entry is the blank one that marks the
    // end for i4create, so the case with one tag less erases at end() - 2, the last real tag, and
    // keeps the mark.
    std::function<void(std::vector<TAG4INFO>&)> change;
    const char* shown;  // the progress text of the step that finds the difference
  };
  // The texts name the defined tag, not the one found: after t[1] and t[2] are swapped, the
  // difference is reported for ROD_CROD, which the definition has in second place.
  const std::vector<TagCase> cases = {
      {"unique code", [](auto& t) { t[1].unique = 0; }, "檢查索引檔鍵值....ROD_CROD(strcmp def )"},
      {"descending code", [](auto& t) { t[0].descending = r4descending; },
       "檢查索引檔鍵值....ROD_MAST(strcmp def )"},
      {"filter", [](auto& t) { t[0].filter = nullptr; },
       "檢查索引檔TAG filter....ROD_MAST(strcmp def )"},
      {"key", [](auto& t) { t[3].expression = "ZIP_NO+ROAD"; },
       "檢查索引檔鍵值....ROD_ZIPR(strcmp def )"},
      {"order", [](auto& t) { std::swap(t[1], t[2]); },
       "檢查索引檔TAG名稱....ROD_CROD(strcmp def )"},
      {"one tag less", [](auto& t) { t.erase(t.end() - 2); }, "檢查TAG總數....rod_mast(不符)"},
  };
  launcher::CodGeni maker;
  maker.setCode(&cb);
  maker.setDirectory(data());
  ASSERT_EQ(launcher::chk_rod(0, &maker), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Built anew for each case, so that an index differs by this one change and not by earlier
    // ones too.
    launcher::EngineLists lists(*launcher::findDefinition("ROD_MAST"));
    c.change(lists.tags);
    DATA4* d = d4open(&cb, (data() / "ROD_MAST.DBF").string().c_str());
    ASSERT_NE(d, nullptr);
    // With safety on, CodeBase refuses to create a file over an existing one, and the index is
    // already there. It is switched on again before the upgrade runs.
    cb.safety = 0;
    ASSERT_NE(i4create(d, nullptr, lists.tags.data()), nullptr);
    cb.safety = 1;
    d4close(d);
    // Makes sure the altered index really differs, since the equality after the run would prove
    // nothing otherwise.
    ASSERT_NE(tagsOf("ROD_MAST.DBF"), definedTags("ROD_MAST"));
    progress.texts.clear();
    ASSERT_EQ(run("rod_mast"), 0) << pack.errorText();
    EXPECT_EQ(tagsOf("ROD_MAST.DBF"), definedTags("ROD_MAST"));
    EXPECT_TRUE(progress.showed("檢查TAG是否有效....rod_mast(strcmp)"));
    EXPECT_TRUE(progress.showed(c.shown));
    EXPECT_TRUE(progress.showed("檢查索引檔鍵值....rod_mast(不符)"));
  }
  // Tags as defined: every step is shown as agreeing.
  progress.texts.clear();
  ASSERT_EQ(run("rod_mast"), 0) << pack.errorText();
  EXPECT_TRUE(progress.showed("檢查TAG總數....rod_mast(strcmp)"));
  EXPECT_TRUE(progress.showed("檢查索引檔鍵值....ROD_HARI(strcmp ok)"));
  EXPECT_FALSE(progress.showed("(strcmp def )"));
}

}  // namespace

namespace {

// Tries to open the table for writing from another engine object at each
// stage of the replace.
struct WriterProbe : launcher::UpgradeFaults {
  explicit WriterProbe(std::filesystem::path t) : table(std::move(t)) {}
  // Acts as a second program would, with an engine of its own. Clearing errOpen turns a failed
  // open into a plain null, and a single lock attempt keeps the probe from waiting.
  void reached(Stage stage, const std::string&) override {
    Code4 other;
    hub::d0init(other);
    other.errOpen = 0;
    other.lockAttempts = 1;
    DATA4* d = d4open(&other, table.string().c_str());
    refused.push_back(d == nullptr);
    // Also closes the table if the open did succeed, so the probe does not itself stand in the way
    // of the replace.
    code4initUndo(&other);
    (void)stage;
  }
  std::filesystem::path table;
  std::vector<bool> refused;
};

TEST_F(UpgradeTest, NoOtherWriterFromTheCopyToTheReplace) {
  makeTable("ses_mast.dbf", {{"SES_NO", 'C', 4}}, {{{{"SES_NO", "0001"}}}});
  WriterProbe probe(data() / "ses_mast.dbf");
  pack.setFaults(&probe);
  ASSERT_EQ(run("ses_mast"), 0) << pack.errorText();
  // Comparing the whole vector also fixes the number of stages reached at two.
  EXPECT_EQ(probe.refused, (std::vector<bool>{true, true}));
}

}  // namespace
