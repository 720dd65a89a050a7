// A walk in tag order while another process changes the table between its
// steps. The walk keeps its place in a decoded leaf from step to step; each
// step must still land where a walk of the file as it now stands goes from
// the record the walk stood on: across leaf boundaries both ways, past keys
// moved or records deleted by the other process, through a leaf it split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "IndexTableFixture.h"
#include "TableTestSupport.h"
#include "TempDir.h"
#include "XbaseChild.h"
#include "xbase/Codes.h"

namespace {

using xbtest::Entries;

std::string roadText(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%05d", n);
  return text;
}

struct WalkCase {
  const char* tag;  // ROADS: ascending, deleted records left out; ROADD: descending, all
  bool forward;
};

class TagWalk : public ::testing::TestWithParam<WalkCase> {
 protected:
  void SetUp() override {
    engine.settings.lockDelay = 1;
    path = dir.file("ROADS.DBF");
    xb::Table* made = xb::Table::create(engine, path, xbtest::roadFields());
    ASSERT_NE(made, nullptr);
    for (int i = 1; i <= kRecords; ++i) {
      ASSERT_EQ(made->appendStart(), 0);
      xbtest::putRecord(*made, "A", roadText(i * 10), i, 2460000 + i);
      ASSERT_EQ(made->append(), 0);
    }
    {
      xb::TableIndexes maker(*made);
      ASSERT_NE(maker.create("", xbtest::roadTags()), nullptr);
    }
    ASSERT_EQ(made->close(), 0);
    table = xb::Table::open(engine, path);
    ASSERT_NE(table, nullptr);
    indexes = std::make_unique<xb::TableIndexes>(*table);
    ASSERT_EQ(indexes->openProduction(), 0);
    indexes->select(indexes->tag(GetParam().tag));
  }

  // The tag's entries as the file now holds them, in the walk's order.
  Entries order() {
    Entries e = xbtest::expectedEntries(*table, GetParam().tag);
    if (std::string(GetParam().tag) == "ROADD") std::reverse(e.begin(), e.end());
    return e;
  }
  // Where a step from (key, recno) goes in `walk`, an order whose ends
  // are first and last: the next entry in the walk's direction, if any.
  static const std::pair<std::string, std::uint32_t>* after(
      const Entries& walk, const std::pair<std::string, std::uint32_t>& at, bool forward,
      bool descending) {
    const auto before = [&](const auto& a, const auto& b) { return descending ? b < a : a < b; };
    if (forward) {
      auto it = std::upper_bound(walk.begin(), walk.end(), at, before);
      return it == walk.end() ? nullptr : &*it;
    }
    auto it = std::lower_bound(walk.begin(), walk.end(), at, before);
    return it == walk.begin() ? nullptr : &*std::prev(it);
  }
  void tell(XbaseChild& child, const std::string& line) {
    ASSERT_TRUE(child.sendLine(line));
    ASSERT_EQ(child.readLine(), "0") << line;
  }

  static constexpr int kRecords = 300;
  TempDir dir;
  RecordingEngine engine;
  std::string path;
  xb::Table* table = nullptr;
  std::unique_ptr<xb::TableIndexes> indexes;
};

TEST_P(TagWalk, EachStepLandsWhereTheFileNowPutsIt) {
  const bool forward = GetParam().forward;
  const bool descending = std::string(GetParam().tag) == "ROADD";
  const long step = forward ? 1 : -1;
  XbaseChild child({"edit-roads", path});
  ASSERT_EQ(forward ? indexes->top() : indexes->bottom(), 0);
  int appends = 0;
  for (int i = 0;; ++i) {
    ASSERT_LT(i, 2 * kRecords) << "the walk does not end";
    const std::string image(table->record());
    const std::pair<std::string, std::uint32_t> at{image.substr(1, 10), table->recordNumber()};
    const int road = std::stoi(image.substr(5, 5));
    const Entries before = order();
    const auto* next = after(before, at, forward, descending);
    // Keys placed just ahead of the walk, in its direction.
    const int ahead = road + ((forward != descending) ? 5 : -5);
    switch (i % 6) {
      case 1:  // another record's key moves to just ahead
        if (next && next->second != at.second)
          tell(child, "road " + std::to_string(next->second) + " " + roadText(ahead));
        break;
      case 2:  // the record the step would land on goes
        if (next) tell(child, "delete " + std::to_string(next->second));
        break;
      case 3:  // a run of keys just ahead splits the leaf the walk is in
        if (appends++ < 3) tell(child, "append 60 A " + roadText(ahead));
        break;
      case 4:  // the walk's own record moves far off, or goes
        tell(child, (i % 12 == 4 ? "road " : "delete ") + std::to_string(at.second) +
                        (i % 12 == 4 ? " 99999" : ""));
        break;
      default:  // a plain step, within a leaf or across to the next
        break;
    }
    const Entries now = order();
    const auto* expected = after(now, at, forward, descending);
    const int rc = indexes->skip(step);
    SCOPED_TRACE("step " + std::to_string(i) + " from record " + std::to_string(at.second));
    if (!expected) {
      ASSERT_EQ(rc, forward ? xb::r4eof : xb::r4bof);
      if (!forward) {
        EXPECT_EQ(table->recordNumber(), now.front().second);
      }
      break;
    }
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(table->recordNumber(), expected->second);
  }
  child.release();
  EXPECT_EQ(child.wait(), 0);
  xbtest::expectTagsTrue(*indexes);
  EXPECT_TRUE(engine.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(BothTagsBothWays, TagWalk,
                         ::testing::Values(WalkCase{"ROADS", true}, WalkCase{"ROADS", false},
                                           WalkCase{"ROADD", true}, WalkCase{"ROADD", false}),
                         [](const auto& info) {
                           return std::string(info.param.tag) +
                                  (info.param.forward ? "Forwards" : "Backwards");
                         });

}  // namespace
