/*
 * Keeps caller-owned nodes in a ring and tracks just the last one, which makes both ends reachable
 * in one step. Insertions all pass through l4addAfter, and l4pop removes through l4remove, so the
 * links and the count change in those two places. Walks stop by comparing with lastNode, since the
 * ring itself has no end.
 */
#include "compat/List4.h"

namespace {

LINK4* link(void* p) {
  return static_cast<LINK4*>(p);
}

}  // namespace

void l4init(LIST4* list) {
  list->lastNode = nullptr;
  list->selected = nullptr;
  list->nLink = 0;
}

// In an empty list the anchor is ignored and the node is linked to itself. Otherwise a null anchor
// means the last node.
void l4addAfter(LIST4* list, void* anchor, void* item) {
  LINK4* node = link(item);
  if (list->lastNode == nullptr) {
    node->n = node;
    node->p = node;
    list->lastNode = node;
  } else {
    LINK4* a = anchor ? link(anchor) : list->lastNode;
    node->p = a;
    node->n = a->n;
    // The old successor is reached through a->n, so its back link must be set before a->n is
    // overwritten.
    a->n->p = node;
    a->n = node;
    if (a == list->lastNode) list->lastNode = node;
  }
  ++list->nLink;
}

void l4add(LIST4* list, void* item) {
  l4addAfter(list, list->lastNode, item);
}

void l4addBefore(LIST4* list, void* anchor, void* item) {
  if (list->lastNode == nullptr) {
    l4addAfter(list, nullptr, item);
    return;
  }
  LINK4* a = link(anchor);
  LINK4* before = a->p;
  // The first node's predecessor is the last node. Putting X before 1 in the ring 1, 2, 3 inserts
  // after 3 and makes X the last; restoring 3 gives X, 1, 2, 3.
  const bool wasLast = before == list->lastNode;
  l4addAfter(list, before, item);
  // Inserting before the first node must not make the new node the last.
  if (wasLast) list->lastNode = before;
}

void* l4first(const LIST4* list) {
  return list->lastNode ? list->lastNode->n : nullptr;
}

void* l4last(const LIST4* list) {
  return list->lastNode;
}

void* l4next(const LIST4* list, const void* item) {
  if (item == nullptr) return l4first(list);
  if (item == list->lastNode) return nullptr;
  return static_cast<const LINK4*>(item)->n;
}

void* l4prev(const LIST4* list, const void* item) {
  if (item == nullptr) return list->lastNode;
  if (list->lastNode == nullptr || item == list->lastNode->n) return nullptr;
  return static_cast<const LINK4*>(item)->p;
}

// The item must be in this list, as membership is not checked. Its links are cleared, so a caller
// must fetch the next node before removing one.
void l4remove(LIST4* list, void* item) {
  if (item == nullptr || list->lastNode == nullptr) return;
  LINK4* node = link(item);
  if (list->selected == node) list->selected = nullptr;
  if (node->n == node) {
    list->lastNode = nullptr;
  } else {
    node->p->n = node->n;
    node->n->p = node->p;
    if (list->lastNode == node) list->lastNode = node->p;
  }
  node->n = node->p = nullptr;
  --list->nLink;
}

void* l4pop(LIST4* list) {
  // Null for an empty list, which l4remove ignores, leaving the count alone.
  void* last = list->lastNode;
  l4remove(list, last);
  return last;
}

unsigned long l4numNodes(const LIST4* list) {
  return list->nLink;
}
