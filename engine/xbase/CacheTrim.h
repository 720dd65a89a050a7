#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace xb::cachetrim {

// Drops the least recently used entries of a cache map whose values carry a
// lastUse tick, until keep of them remain (or nothing more may go). Entries
// that may not go (changed pages) are skipped. One pass over the map: call
// it when the cache is well over keep, so that the pass pays for many
// lookups.
template <class Map, class MayGo>
void dropOldest(Map& map, std::size_t keep, MayGo&& mayGo) {
  if (map.size() <= keep) return;
  std::vector<std::uint64_t> ticks;
  ticks.reserve(map.size());
  for (const auto& entry : map)
    if (mayGo(entry.second)) ticks.push_back(entry.second.lastUse);
  const std::size_t excess = std::min(map.size() - keep, ticks.size());
  if (excess == 0) return;
  std::nth_element(ticks.begin(), ticks.begin() + static_cast<std::ptrdiff_t>(excess - 1),
                   ticks.end());
  const std::uint64_t cutoff = ticks[excess - 1];
  for (auto it = map.begin(); it != map.end();) {
    if (it->second.lastUse <= cutoff && mayGo(it->second))
      it = map.erase(it);
    else
      ++it;
  }
}

}  // namespace xb::cachetrim
