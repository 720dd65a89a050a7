// A write works out a tag's keys only when it changed a byte the tag's key or
// filter reads: what each kind of expression reads, and tags that stay true
// through edits of every field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IndexChecker.h"
#include "IndexTableFixture.h"
#include "IndexTestSupport.h"
#include "xbase/Engine.h"
#include "xbase/IndexHold.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace xb {
namespace {

// Record bytes of roadFields(): deletion mark 0, CTY 1-4, ROAD 5-10, AMT
// 11-18, BORN 19-26.
struct Edit {
  const char* what;
  std::size_t offset;
  char byte;
};
constexpr Edit kDeletion{"deletion mark", 0, '*'};
constexpr Edit kCty{"CTY", 2, 'X'};
constexpr Edit kRoad{"ROAD", 7, 'X'};
constexpr Edit kAmt{"AMT", 14, '7'};
constexpr Edit kBorn{"BORN", 20, '1'};

std::vector<TagDescription> probeTags() {
  return {{"PLAIN", "CTY+ROAD", "", 0, 0},
          {"LIVE", "CTY+ROAD", ".NOT. DELETED()", 0, 0},
          {"UPPER", "UPPER(ROAD)", "", 0, 0},
          {"MIXED", "STR(AMT,8,2)+DTOS(BORN)", "", 0, 0},
          {"IFF", "IIF(AMT > 0, CTY, ROAD)", "", 0, 0},
          {"BYAMT", "CTY", "AMT > 0", 0, 0},
          {"TODAY", "DTOS(DATE())+CTY", "", 0, 0},
          {"RECNO", "STR(RECNO(),8)", "", 0, 0}};
}

class IndexBytesReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table = Table::create(engine, scratch.file("ROADS.DBF"), xbtest::roadFields());
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(table->appendStart(), 0);
      xbtest::putRecord(*table, i % 2 ? "TPE" : "KHH", std::string(1, char('A' + i)),
                        10.5 * (i - 3), 2460000 + i);
      ASSERT_EQ(table->append(), 0);
    }
    indexes = std::make_unique<TableIndexes>(*table);
    ASSERT_NE(indexes->create("", probeTags()), nullptr);
  }
  void TearDown() override {
    indexes.reset();
    if (table) table->close();
  }
  // Every tag's entries, read from the file.
  std::vector<xbtest::IndexCheck> contents() {
    std::vector<xbtest::IndexCheck> out;
    for (IndexTag* tag : indexes->tags()) {
      IndexHold hold(tag->file().pages(), {}, false);
      out.push_back(xbtest::checkIndexTree(tag->tree()));
      EXPECT_EQ(out.back().error, "") << tag->name();
    }
    return out;
  }
  xbtest::IndexScratch scratch;
  Engine engine;
  Table* table = nullptr;
  std::unique_ptr<TableIndexes> indexes;
};

TEST_F(IndexBytesReadTest, TagReadsTheBytesOfEveryFieldItsKeyOrFilterNames) {
  struct Case {
    const char* tag;
    Edit edit;
    bool same;
  };
  const Case cases[] = {
      {"PLAIN", kAmt, true},       {"PLAIN", kRoad, false},    {"PLAIN", kCty, false},
      {"PLAIN", kDeletion, true},  {"LIVE", kDeletion, false}, {"LIVE", kBorn, true},
      {"UPPER", kRoad, false},     {"UPPER", kCty, true},      {"MIXED", kAmt, false},
      {"MIXED", kBorn, false},     {"MIXED", kRoad, true},     {"IFF", kRoad, false},
      {"IFF", kCty, false},        {"IFF", kAmt, false},       {"IFF", kBorn, true},
      {"BYAMT", kAmt, false},      {"BYAMT", kRoad, true},     {"TODAY", kBorn, false},
      {"RECNO", kDeletion, false}, {"RECNO", kAmt, true},
  };
  std::string before;
  ASSERT_EQ(table->readRecord(3, before), 0);
  for (const Case& c : cases) {
    IndexTag* tag = indexes->tag(c.tag);
    ASSERT_NE(tag, nullptr) << c.tag;
    std::string after = before;
    after[c.edit.offset] = c.edit.byte;
    ASSERT_NE(after, before);
    EXPECT_EQ(tag->readsSame(before, after), c.same)
        << c.tag << " after an edit of " << c.edit.what;
    // The clock may move between two writes: never taken as unchanged.
    EXPECT_EQ(tag->readsSame(before, before), std::string(c.tag) != "TODAY") << c.tag;
  }
}

// Edits of one field at a time, a deletion and a recall, each its own
// change and then all under the file lock: every tag holds what a rebuild
// makes of the records.
TEST_F(IndexBytesReadTest, TagsStayTrueThroughEditsOfEachField) {
  auto editAll = [&](int round) {
    for (std::uint32_t r = 1; r <= table->recordCount(); ++r) {
      ASSERT_EQ(table->go(r), 0);
      switch ((r + round) % 6) {
        case 0:
          table->field(0).assign(r % 3 ? "TNN" : "HUA");
          break;
        case 1:
          table->field(1).assign(std::string(1, char('Z' - r - round)));
          break;
        case 2:
          table->field(2).assignNumber(-table->field(2).number());
          break;
        case 3:
          table->field(3).assignDate(2461000 + r * round);
          break;
        case 4:
          ASSERT_EQ(table->deleteRecord(), 0);
          break;
        default:
          ASSERT_EQ(table->recall(), 0);
      }
      ASSERT_EQ(table->write(), 0) << "record " << r;
    }
  };
  for (int round = 0; round < 3; ++round) editAll(round);
  ASSERT_EQ(table->lockAll(), 0);
  for (int round = 3; round < 6; ++round) editAll(round);
  ASSERT_EQ(table->unlock(), 0);

  const auto edited = contents();
  ASSERT_EQ(indexes->reindex(), 0);
  const auto rebuilt = contents();
  ASSERT_EQ(edited.size(), rebuilt.size());
  for (std::size_t i = 0; i < edited.size(); ++i)
    EXPECT_EQ(edited[i].entries, rebuilt[i].entries) << indexes->tags()[i]->name();
}

}  // namespace
}  // namespace xb
