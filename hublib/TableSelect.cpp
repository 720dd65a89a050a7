/*
 * Finds open tables by alias or position and sets the tag that orders them. select1 fills the
 * caller's table and tag slots, and order1 changes the tag selected in the engine and returns it.
 * Positions count from 1 in the engine's table list, so a number from get_are1 can be passed to
 * select1 while that list stays unchanged.
 */
#include "hublib/TableSelect.h"

#include <strings.h>

#include <string>

#include "hublib/Globals.h"

namespace hub {

void select1(Code4* cb, DATA4*& data, TAG4*& tag, const char* alias, const char* file,
             std::uint32_t line) {
  traceAt(file, line);
  data = code4data(cb, alias);
  tag = data ? d4tagDefault(data) : nullptr;
}

void select1(Code4* cb, DATA4*& data, TAG4*& tag, int position, const char* file,
             std::uint32_t line) {
  traceAt(file, line);
  const auto& tables = cb->dataList;
  // With no table open the slots keep their values; a position out of range clears them.
  if (tables.empty()) return;
  if (position < 1 || static_cast<std::size_t>(position) > tables.size()) {
    reportCheck("p0order", __LINE__, "l!=k");
    data = nullptr;
    tag = nullptr;
    return;
  }
  data = tables[static_cast<std::size_t>(position - 1)].get();
  tag = d4tagDefault(data);
}

TAG4* order1(DATA4* data, int n) {
  if (!data) return nullptr;
  if (n == 0) {
    d4tagSelect(data, nullptr);
    return nullptr;
  }
  // The default tag need not be the first of its index file, so the count cannot start from it.
  TAG4* tag = d4tagDefault(data);
  if (!tag) return nullptr;
  // Back to the first tag of the same index file, then n - 1 forward.
  INDEX4* index = t4index(tag);
  for (TAG4* prev = d4tagPrev(data, tag); prev && t4index(prev) == index;
       prev = d4tagPrev(data, prev))
    tag = prev;
  for (int i = 1; i < n && tag; ++i) {
    tag = d4tagNext(data, tag);
    // Running into another index file counts as missing: with three tags in the file, n = 4 ends
    // here.
    if (tag && t4index(tag) != index) tag = nullptr;
  }
  if (!tag) reportCheck("p0order", __LINE__, "beg_tag==NULL");
  // A null tag selects natural order, so a number that is not found also drops the previous order.
  d4tagSelect(data, tag);
  return tag;
}

TAG4* order1(DATA4* data, const char* name) {
  // The library reports a missing tag itself; an engine error left pending
  // would stop every later call on this engine.
  const int errTagName = data->codeBase->errTagName;
  data->codeBase->errTagName = 0;
  TAG4* tag = d4tag(data, name);
  data->codeBase->errTagName = errTagName;
  if (!tag) reportCheck("p0order", __LINE__, "tag == NULL");
  d4tagSelect(data, tag);
  return tag;
}

int get_are1(Code4* cb, const char* alias) {
  // Only the first 15 characters of the alias count, compared without regard to case.
  const std::string wanted = std::string(alias).substr(0, 15);
  const auto& tables = cb->dataList;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (strcasecmp(d4alias(tables[i].get()), wanted.c_str()) == 0) return static_cast<int>(i) + 1;
  }
  return -1;
}

int cal_open2(Code4* cb) {
  int files = 0;
  // A table with a tag counts as two files, data and index: three tables, two of them with tags,
  // make 5.
  for (const auto& t : cb->dataList) files += d4tagDefault(t.get()) ? 2 : 1;
  return files;
}

}  // namespace hub
