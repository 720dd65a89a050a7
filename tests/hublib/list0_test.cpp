#include <gtest/gtest.h>

#include <vector>

#include "HubTestSupport.h"
#include "hublib/List0.h"

namespace {

struct Fixture {
  // Room for 20 nodes, so that added nodes keep their addresses.
  explicit Fixture(int n) : nodes(20), data(20) {
    for (int i = 0; i < n; ++i) add(i);
  }
  void add(int i) {
    nodes[static_cast<std::size_t>(i)].data = &data[static_cast<std::size_t>(i)];
    data[static_cast<std::size_t>(i)] = i;
    l4add(&list, &nodes[static_cast<std::size_t>(i)]);
  }
  // The node at index i by a plain walk from the first.
  void* plain(int i) {
    void* n = l4first(&list);
    while (i-- > 0) n = l4next(&list, n);
    return n;
  }
  hub::LIST0 list;
  std::vector<hub::L0DataNode> nodes;
  std::vector<int> data;
};

}  // namespace

TEST(List0, WalksFromTheNearestKnownNode) {
  Fixture f(12);
  for (int i : {0, 11, 5, 6, 4, 1, 10, 9, 3, 7, 2, 8, 8, 0}) {
    EXPECT_EQ(hub::l0seq(&f.list, i), f.plain(i)) << i;
    EXPECT_EQ(*static_cast<int*>(hub::l0ptr(&f.list, i)), i);
  }
}

TEST(List0, FindsANodeAddedAfterTheLastWalk) {
  Fixture f(12);
  for (int i : {3, 11, 7}) EXPECT_EQ(hub::l0seq(&f.list, i), f.plain(i)) << i;
  f.add(12);
  EXPECT_EQ(hub::l0seq(&f.list, 12), &f.nodes[12]);
  for (int i : {6, 12, 0, 9}) EXPECT_EQ(hub::l0seq(&f.list, i), f.plain(i)) << i;
  // A node put in front: the last node is the same, the count is not.
  f.nodes[13].data = &f.data[13];
  l4addBefore(&f.list, l4first(&f.list), &f.nodes[13]);
  EXPECT_EQ(hub::l0seq(&f.list, 0), &f.nodes[13]);
  EXPECT_EQ(hub::l0seq(&f.list, 9), &f.nodes[8]);
}

TEST(List0, IndexOutsideTheListIsReported) {
  hubtest::ScriptedHost host;
  hubtest::FreshRun run;
  Fixture f(3);
  EXPECT_EQ(hub::l0seq(&f.list, 3), nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("list->n_link <= item"), std::string::npos);
  EXPECT_EQ(hub::l0seq(&f.list, 2), &f.nodes[2]);
}
