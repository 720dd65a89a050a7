#pragma once
#include <cstdint>

#include "compat/List4.h"

namespace hub {

// The engine's linked list with a cursor: the n-th node is reached by walking
// from the nearest of the first node, the cursor and the last node. A change
// of the list since the last walk (another count or last node) is noticed and
// the cursor starts again from the last node.
struct LIST0 : LIST4 {
  LIST0() { l4init(this); }

  std::int32_t unused = 0;
  std::int32_t cursorIndex = 0;  // 0 also stands for "not walked yet"
  unsigned long rememberedCount = 0;
  LINK4* rememberedLast = nullptr;
};

// A node that carries a pointer to its data, as l0ptr reads it.
struct L0DataNode {
  LINK4 link;
  char reserved[14];
  void* data;
};

// The node at the 0-based index; null (after an internal-error report) when
// the index is outside the list.
void* l0seq(LIST0* list, int index);
// The data pointer of that node (an L0DataNode).
void* l0ptr(LIST0* list, int index);

}  // namespace hub
