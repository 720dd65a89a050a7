// Any bytes as a .CDX file: opening it, listing its tags and walking every
// tag both ways answer a damage code or entries in order, never a crash or
// a walk without end. Each node page that decodes must encode back to a
// page that decodes to the same node.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFile.h"
#include "xbase/CdxFile.h"
#include "xbase/IndexFault.h"
#include "xbase/IndexHold.h"

namespace {

bool sameNode(const xb::IndexNode& a, const xb::IndexNode& b) {
  if (a.attr != b.attr || a.left != b.left || a.right != b.right ||
      a.entries.size() != b.entries.size())
    return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i)
    if (a.entries[i].key != b.entries[i].key || a.entries[i].recno != b.entries[i].recno ||
        (!a.leaf() && a.entries[i].child != b.entries[i].child))
      return false;
  return true;
}

void roundTrip(const xb::IndexNode& node, const xb::NodeFormat& format) {
  std::uint8_t page[xb::IndexPageFile::kPageSize];
  if (!xb::indexnode::encode(node, format, page)) return;
  xb::IndexNode again;
  xb::indexnode::decode(page, format, again, "again");
  if (!sameNode(node, again)) std::abort();
}

void walkTag(xb::IndexTree& tree) {
  const std::uint64_t limit = tree.file().size() / xb::IndexPageFile::kPageSize * 512 + 1;
  tree.walk([&](std::uint32_t, const xb::IndexNode& n, int) { roundTrip(n, tree.format()); });
  xb::IndexTree::Pos pos;
  std::uint64_t forward = 0;
  for (bool ok = tree.first(pos); ok; ok = tree.next(pos))
    if (++forward > limit) std::abort();
  std::uint64_t backward = 0;
  for (bool ok = tree.last(pos); ok; ok = tree.prev(pos))
    if (++backward > limit) std::abort();
  tree.count();
  tree.lowerBound(std::string(static_cast<std::size_t>(tree.keyLength()), 'M'), 0, pos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  xb::CdxFile cdx;
  std::string error;
  if (cdx.open(file.path(), true, error, xb::LockPolicy{1, 0}) != 0) return 0;
  try {
    xb::IndexHold hold(cdx.pages(), xb::LockPolicy{1, 0}, false);
    if (hold.code() != 0) return 0;
    walkTag(cdx.directory());
    for (const auto& entry : cdx.tags()) walkTag(cdx.tagAt(entry.header));
  } catch (const xb::IndexFault&) {
  }
  return 0;
}
