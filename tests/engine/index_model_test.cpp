#include <gtest/gtest.h>

#include <random>

#include "IndexTableFixture.h"

namespace xb {
namespace {

// The records as the test believes them to be.
struct ModelRecord {
  std::string cty, road;
  double amt = 0;
  std::int32_t julian = 0;
  bool deleted = false;
};

// Tag contents derived from the model alone: sorted (key, recno), FOR
// filters applied, unique tags keeping the lowest record of each key.
xbtest::Entries modelEntries(const std::vector<ModelRecord>& model, const TagDescription& d) {
  xbtest::Entries out;
  for (std::size_t i = 0; i < model.size(); ++i) {
    const ModelRecord& m = model[i];
    if (!d.filter.empty() && m.deleted) continue;
    std::string key;
    if (d.expression == "CTY+ROAD")
      key = indexkey::fromCharacter(m.cty, 4) + indexkey::fromCharacter(m.road, 6);
    else if (d.expression == "AMT")
      key = indexkey::fromNumber(m.amt);
    else
      key = indexkey::fromDate(m.julian);
    out.emplace_back(key, static_cast<std::uint32_t>(i + 1));
  }
  std::sort(out.begin(), out.end());
  if (d.unique)
    out.erase(std::unique(out.begin(), out.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              out.end());
  return out;
}

// How the changes are made: one by one, or gathered while the table holds
// the append lock, the file lock or an exclusive open (the indexes then
// write their pages once per run of changes).
enum class Hold { None, AppendLock, FileLock, Exclusive };

class IndexModelTest : public ::testing::TestWithParam<Hold> {
 protected:
  void openAll() {
    table = Table::open(engine, scratch.file("MODEL.DBF"));
    ASSERT_NE(table, nullptr);
    indexes = std::make_unique<TableIndexes>(*table);
    ASSERT_EQ(indexes->openProduction(), 0);
  }
  void check(const char* when) {
    SCOPED_TRACE(when);
    for (const TagDescription& d : xbtest::roadTags()) {
      IndexTag* tag = indexes->tag(d.name);
      ASSERT_NE(tag, nullptr);
      const xbtest::Entries want = modelEntries(model, d);
      {
        IndexHold hold(tag->file().pages(), {}, false);
        auto got = xbtest::checkIndexTree(tag->tree());
        ASSERT_EQ(got.error, "") << d.name;
        ASSERT_EQ(got.entries, want) << d.name;
      }
      // The table walks the same order, reversed for descending tags.
      indexes->select(tag);
      std::vector<std::uint32_t> walked;
      for (int rc = indexes->top(); rc == 0; rc = indexes->skip(1))
        walked.push_back(table->recordNumber());
      std::vector<std::uint32_t> order;
      for (const auto& e : want) order.push_back(e.second);
      if (d.descending) std::reverse(order.begin(), order.end());
      ASSERT_EQ(walked, order) << d.name;
    }
  }
  void randomize(ModelRecord& m) {
    static const char* cities[] = {"TPE", "KHH", "TNN"};
    m.cty = cities[rng() % 3];
    m.road = std::string(1, static_cast<char>('A' + rng() % 4));
    if (rng() % 2) m.road += static_cast<char>('A' + rng() % 3);
    m.amt = static_cast<double>(static_cast<int>(rng() % 101) - 50) / 2;
    m.julian = rng() % 5 == 0 ? 0 : 2460000 + static_cast<std::int32_t>(rng() % 40);
  }
  void store(const ModelRecord& m) { xbtest::putRecord(*table, m.cty, m.road, m.amt, m.julian); }

  xbtest::IndexScratch scratch;
  Engine engine;
  Table* table = nullptr;
  std::unique_ptr<TableIndexes> indexes;
  std::vector<ModelRecord> model;
  std::mt19937 rng{20240105};
};

TEST_P(IndexModelTest, RandomChangesKeepEveryKindOfTagTrue) {
  if (GetParam() == Hold::Exclusive) engine.settings.accessMode = 2;
  table = Table::create(engine, scratch.file("MODEL.DBF"), xbtest::roadFields());
  ASSERT_NE(table, nullptr);
  indexes = std::make_unique<TableIndexes>(*table);
  ASSERT_NE(indexes->create("", xbtest::roadTags()), nullptr);
  for (int batch = 0; batch < 8; ++batch) {
    if (GetParam() == Hold::AppendLock) {
      ASSERT_EQ(table->lockAppend(), 0);
    } else if (GetParam() == Hold::FileLock) {
      ASSERT_EQ(table->lockAll(), 0);
    }
    // Runs of appends, the ones gathered most.
    const bool appendRun = batch % 3 == 1;
    for (int op = 0; op < 400; ++op) {
      const unsigned what = model.size() < 20 || appendRun ? 0 : rng() % 10;
      if (what < 3) {  // append
        ModelRecord m;
        randomize(m);
        ASSERT_EQ(table->appendStart(), 0);
        store(m);
        ASSERT_EQ(table->append(), 0);
        model.push_back(m);
        continue;
      }
      const std::uint32_t r = 1 + rng() % static_cast<std::uint32_t>(model.size());
      ModelRecord& m = model[r - 1];
      ASSERT_EQ(table->go(r), 0);
      if (what < 7) {  // key edit, one field or all
        ModelRecord n = m;
        randomize(n);
        if (rng() % 2) n.cty = m.cty;
        m = ModelRecord{n.cty, n.road, n.amt, n.julian, m.deleted};
        store(m);
      } else if (what < 9) {
        m.deleted = true;
        ASSERT_EQ(table->deleteRecord(), 0);
      } else {
        m.deleted = false;
        ASSERT_EQ(table->recall(), 0);
      }
      ASSERT_EQ(table->write(), 0);
    }
    // Checked while still holding the lock, then once let go.
    check(("batch " + std::to_string(batch)).c_str());
    ASSERT_EQ(table->unlock(), 0);
    check(("after unlocking batch " + std::to_string(batch)).c_str());
  }
  indexes.reset();
  ASSERT_EQ(table->close(), 0);
  openAll();
  check("after reopening");
}

INSTANTIATE_TEST_SUITE_P(Holds, IndexModelTest,
                         ::testing::Values(Hold::None, Hold::AppendLock, Hold::FileLock,
                                           Hold::Exclusive));

}  // namespace
}  // namespace xb
