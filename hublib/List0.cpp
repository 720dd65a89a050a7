/*
 * Gives a linked list access by index, remembering the last node reached so that nearby requests
 * take few steps. l0seq first checks the index, then brings the cursor up to date with the list,
 * and only then chooses where to start walking; l0ptr adds the step from node to data.
 */
#include "hublib/List0.h"

#include "hublib/Globals.h"

namespace hub {

namespace {

void* walkForward(LIST0* list, void* from, int steps) {
  for (; from && steps > 0; --steps) from = l4next(list, from);
  return from;
}

void* walkBackward(LIST0* list, void* from, int steps) {
  for (; from && steps > 0; --steps) from = l4prev(list, from);
  return from;
}

}  // namespace

void* l0seq(LIST0* list, int index) {
  const auto count = static_cast<long>(list->nLink);
  // An empty list has count 0 and so refuses every index, which means the walks below start from a
  // list with at least one node.
  if (index < 0 || index >= count) {
    reportCheck("P0l0seq", __LINE__, "list->n_link <= item");
    return nullptr;
  }
  if (list->cursorIndex == 0) list->selected = static_cast<LINK4*>(l4first(list));
  // The remembered node may be gone after a change, so the cursor restarts at the last node, which
  // is known to be in the list. This comes after the start from the first node and overrides it.
  if (list->nLink != list->rememberedCount || list->lastNode != list->rememberedLast) {
    list->selected = list->lastNode;
    list->cursorIndex = static_cast<std::int32_t>(count - 1);
    list->rememberedCount = list->nLink;
    list->rememberedLast = list->lastNode;
  }
  const int cursor = list->cursorIndex;
  void* node;
  if (index <= cursor) {
    // With 10 nodes and the cursor at 6, index 2 is reached from the first node in 2 steps and
    // index 5 from the cursor in 1. Beyond the cursor the middle is (6 + 10) / 2 = 8: index 7 goes
    // forward from the cursor, index 9 starts at the last node.
    node = index <= cursor / 2 ? walkForward(list, l4first(list), index)
                               : walkBackward(list, list->selected, cursor - index);
  } else {
    node = index <= (cursor + count) / 2
               ? walkForward(list, list->selected, index - cursor)
               : walkBackward(list, list->lastNode, static_cast<int>(count - 1 - index));
  }
  list->cursorIndex = index;
  list->selected = static_cast<LINK4*>(node);
  return node;
}

void* l0ptr(LIST0* list, int index) {
  // The cast holds only for lists whose nodes are laid out as L0DataNode.
  auto* node = static_cast<L0DataNode*>(l0seq(list, index));
  return node ? node->data : nullptr;
}

}  // namespace hub
