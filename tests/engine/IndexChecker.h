#pragma once
// Walks one tag and checks what every reader relies on: ordering inside and
// across leaves, one depth for all leaves, sibling links both ways on every
// level, parent separators equal to the highest entry below them, unique
// keys in unique tags, and the key count. Call inside a read hold.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "xbase/IndexFault.h"
#include "xbase/IndexTree.h"

namespace xbtest {

struct IndexCheck {
  std::string error;                                           // empty when the tag is sound
  std::vector<std::pair<std::string, std::uint32_t>> entries;  // ascending
};

inline IndexCheck checkIndexTree(xb::IndexTree& tree) {
  IndexCheck out;
  try {
    const bool unique = tree.header().unique();
    std::map<int, std::vector<std::uint32_t>> levels;  // depth -> nodes left to right
    std::map<std::uint32_t, xb::IndexNode> nodes;
    int leafDepth = -1;
    tree.walk([&](std::uint32_t offset, const xb::IndexNode& n, int depth) {
      nodes[offset] = n;
      levels[depth].push_back(offset);
      if ((depth == 0) != n.root())
        out.error += "root flag wrong at " + std::to_string(offset) + "; ";
      if (n.leaf()) {
        if (leafDepth >= 0 && leafDepth != depth) out.error += "leaves at two depths; ";
        leafDepth = depth;
      }
    });
    auto less = [](const xb::IndexNode::Entry& a, const xb::IndexNode::Entry& b) {
      return a.key < b.key || (a.key == b.key && a.recno < b.recno);
    };
    for (auto& [depth, list] : levels) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& n = nodes[list[i]];
        const std::uint32_t wantLeft = i > 0 ? list[i - 1] : xb::IndexNode::kNone;
        const std::uint32_t wantRight = i + 1 < list.size() ? list[i + 1] : xb::IndexNode::kNone;
        if (n.left != wantLeft || n.right != wantRight)
          out.error += "sibling links wrong at " + std::to_string(list[i]) + "; ";
        if (n.entries.empty() && !n.root())
          out.error += "empty node " + std::to_string(list[i]) + "; ";
        for (std::size_t e = 1; e < n.entries.size(); ++e)
          if (!less(n.entries[e - 1], n.entries[e])) out.error += "order in node; ";
        if (n.leaf()) continue;
        for (const auto& e : n.entries) {
          const auto& child = nodes[e.child];
          if (child.entries.empty()) continue;
          const auto& high = child.entries.back();
          if (high.key != e.key || high.recno != e.recno)
            out.error +=
                "separator differs from child's highest at " + std::to_string(list[i]) + "; ";
        }
      }
    }
    if (leafDepth >= 0) {
      for (std::uint32_t leaf : levels[leafDepth])
        for (const auto& e : nodes[leaf].entries) out.entries.emplace_back(e.key, e.recno);
    }
    for (std::size_t i = 1; i < out.entries.size(); ++i) {
      const auto& a = out.entries[i - 1];
      const auto& b = out.entries[i];
      if (!(a.first < b.first || (a.first == b.first && a.second < b.second)))
        out.error += "order across leaves; ";
      if (unique && a.first == b.first) out.error += "duplicate key in a unique tag; ";
    }
    if (tree.count() != out.entries.size()) out.error += "count differs from the leaves; ";
  } catch (const xb::IndexFault& f) {
    out.error += f.what();
  }
  return out;
}

}  // namespace xbtest
