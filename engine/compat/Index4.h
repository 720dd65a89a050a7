#pragma once
// Index files and their tags (families i4 and t4) and the class Tag4.
#include <memory>
#include <string>

#include "compat/Code4.h"

// One tag of a new index. A list ends with an entry whose name is null.
typedef struct {
  char* name;
  const char* expression;
  const char* filter;         // null: no filter
  short unique;               // 0, r4unique (20) or r4uniqueContinue (25)
  unsigned short descending;  // 0 or r4descending (10)
} TAG4INFO;

struct INDEX4St;
struct TAG4St;
typedef struct INDEX4St INDEX4;
typedef struct TAG4St TAG4;

// Creates an index file for the table; a null name makes the production
// index (the table's base name with the index extension). Existing tags of
// the table are kept selected as they were.
INDEX4* i4create(DATA4* d, const char* name, const TAG4INFO* tags);
INDEX4* i4open(DATA4* d, const char* name);  // null name: the production index
int i4close(INDEX4* index);
int i4reindex(INDEX4* index);
const char* i4fileName(INDEX4* index);
TAG4* i4tag(INDEX4* index, const char* name);
// The tags as an array ended by a null name, to be freed with u4free.
TAG4INFO* i4tagInfo(INDEX4* index);

const char* t4alias(TAG4* tag);   // the tag's name
const char* t4expr(TAG4* tag);    // key expression source
const char* t4filter(TAG4* tag);  // filter source, null when none
int t4unique(TAG4* tag);          // 0 or the unique code
int t4descending(TAG4* tag);      // 0 or r4descending
INDEX4* t4index(TAG4* tag);

class Data4;

class Tag4 {
 public:
  Tag4() = default;
  Tag4(TAG4* t) : tag(t) {}
  Tag4(Data4& d, const char* name = nullptr) { init(d, name); }

  void init(Data4& d, const char* name = nullptr);  // null name: the default tag
  void initFirst(Data4& d);
  void initLast(Data4& d);
  void initNext();
  void initPrev();
  void initSelected(Data4& d);
  int isValid() const { return tag != nullptr; }
  operator TAG4*() const { return tag; }
  const char* alias() { return t4alias(tag); }
  const char* expr() { return t4expr(tag); }
  const char* filter() { return t4filter(tag); }

  TAG4* tag = nullptr;
  DATA4* data = nullptr;
};
