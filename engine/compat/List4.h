#pragma once
// The old engine's doubly linked list. Nodes begin with a LINK4 and form a
// ring through their links; the list keeps its last node, so the first is
// lastNode->n. Nodes belong to whoever adds them: the list frees nothing.

typedef struct l4linkSt {
  struct l4linkSt* n;
  struct l4linkSt* p;
} LINK4;

typedef struct {
  LINK4* lastNode;
  LINK4* selected;
  unsigned long nLink;
} LIST4;

void l4init(LIST4* list);
void l4add(LIST4* list, void* item);  // after the last node
void l4addAfter(LIST4* list, void* anchor, void* item);
void l4addBefore(LIST4* list, void* anchor, void* item);
void* l4first(const LIST4* list);
void* l4last(const LIST4* list);
// The node after link (the first for a null link); null after the last one.
void* l4next(const LIST4* list, const void* link);
// The node before link (the last for a null link); null before the first one.
void* l4prev(const LIST4* list, const void* link);
void l4remove(LIST4* list, void* item);
void* l4pop(LIST4* list);  // removes and answers the last node
unsigned long l4numNodes(const LIST4* list);
