#pragma once
// Telling a list of listeners (a dataset's sources, a source's links) of an
// event: each one on the list when it began is told, though one leaves
// meanwhile. The few a list holds are copied on the stack, as every step of
// a dataset tells them.
#include <algorithm>
#include <array>
#include <vector>

namespace ds {

template <class T, class Tell>
void tellEach(const std::vector<T*>& listeners, Tell tell) {
  constexpr std::size_t kOnStack = 8;
  const std::size_t n = listeners.size();
  if (n == 0) return;
  if (n > kOnStack) {
    for (T* l : std::vector<T*>(listeners)) tell(l);
    return;
  }
  std::array<T*, kOnStack> copy;
  std::copy(listeners.begin(), listeners.end(), copy.begin());
  for (std::size_t i = 0; i < n; ++i) tell(copy[i]);
}

}  // namespace ds
