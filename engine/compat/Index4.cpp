#include "compat/Index4.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "compat/Core4.h"
#include "compat/Data4.h"
#include "compat/Index4Core.h"
#include "xbase/Table.h"

// Index files are not yet joined to tables in the core: until they are, a
// table has no tags, creating or opening an index file is refused with an
// error, and seeking (which needs a tag) is an error.

namespace {

int noIndex(DATA4* d, std::string_view what) {
  return compat4::report(d->codeBase, xb::e4index,
                         std::string("index files are not available: ") + std::string(what));
}

}  // namespace

namespace compat4 {

int openProductionIndex(DATA4*) {
  return r4success;
}

void closeIndexes(DATA4* d) {
  d->selected = nullptr;
  d->indexes.clear();
}

int tagTop(DATA4* d) {
  return d->table->top();
}
int tagBottom(DATA4* d) {
  return d->table->bottom();
}
int tagSkip(DATA4* d, long n) {
  return d->table->skip(static_cast<std::int32_t>(n));
}
double tagPosition(DATA4*) {
  return 0.0;
}
int tagPositionSet(DATA4* d, double) {
  return d->table->top();
}

int tagSeek(DATA4* d, std::string_view) {
  return report(d->codeBase, xb::e4tagName, "no tag to seek in");
}

int tagSeekDouble(DATA4* d, double) {
  return report(d->codeBase, xb::e4tagName, "no tag to seek in");
}

int reindexAll(DATA4*) {
  return r4success;
}

}  // namespace compat4

INDEX4* i4create(DATA4* d, const char* name, const TAG4INFO*) {
  if (d == nullptr) return nullptr;
  noIndex(d, name ? name : d4alias(d));
  return nullptr;
}

INDEX4* i4open(DATA4* d, const char* name) {
  if (d == nullptr) return nullptr;
  noIndex(d, name ? name : d4alias(d));
  return nullptr;
}

int i4close(INDEX4* index) {
  if (index == nullptr) return xb::e4parm;
  DATA4* d = index->data;
  if (d->selected && d->selected->index == index) d->selected = nullptr;
  for (auto it = d->indexes.begin(); it != d->indexes.end(); ++it) {
    if (it->get() == index) {
      d->indexes.erase(it);
      break;
    }
  }
  return r4success;
}

int i4reindex(INDEX4* index) {
  return index ? r4success : xb::e4parm;
}

const char* i4fileName(INDEX4* index) {
  return index ? index->fileName.c_str() : "";
}

TAG4* i4tag(INDEX4* index, const char* name) {
  if (index == nullptr || name == nullptr) return nullptr;
  for (auto& t : index->tags)
    if (strcasecmp(t->name.c_str(), name) == 0) return t.get();
  if (index->data->codeBase->errTagName)
    compat4::report(index->data->codeBase, xb::e4tagName, name);
  return nullptr;
}

TAG4INFO* i4tagInfo(INDEX4* index) {
  if (index == nullptr) return nullptr;
  // One block: the entries, the closing entry, then the texts.
  const std::size_t n = index->tags.size();
  std::size_t texts = 0;
  for (auto& t : index->tags) texts += t->name.size() + t->expression.size() + t->filter.size() + 3;
  auto* info = static_cast<TAG4INFO*>(std::calloc(1, (n + 1) * sizeof(TAG4INFO) + texts));
  if (info == nullptr) return nullptr;
  char* text = reinterpret_cast<char*>(info + n + 1);
  auto put = [&](const std::string& s) {
    std::memcpy(text, s.c_str(), s.size() + 1);
    char* at = text;
    text += s.size() + 1;
    return at;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const TAG4St& t = *index->tags[i];
    info[i].name = put(t.name);
    info[i].expression = put(t.expression);
    const char* filter = put(t.filter);
    info[i].filter = t.filter.empty() ? nullptr : filter;
    info[i].unique = static_cast<short>(t.unique);
    info[i].descending = static_cast<unsigned short>(t.descending);
  }
  return info;
}

const char* t4alias(TAG4* tag) {
  return tag ? tag->name.c_str() : "";
}
const char* t4expr(TAG4* tag) {
  return tag ? tag->expression.c_str() : "";
}
const char* t4filter(TAG4* tag) {
  return tag && !tag->filter.empty() ? tag->filter.c_str() : nullptr;
}
int t4unique(TAG4* tag) {
  return tag ? tag->unique : 0;
}
int t4descending(TAG4* tag) {
  return tag ? tag->descending : 0;
}
INDEX4* t4index(TAG4* tag) {
  return tag ? tag->index : nullptr;
}

// Tags of a table, index by index in opening order.

TAG4* d4tagNext(DATA4* d, TAG4* tag) {
  if (d == nullptr) return nullptr;
  bool take = tag == nullptr;
  for (auto& index : d->indexes) {
    for (auto& t : index->tags) {
      if (take) return t.get();
      if (t.get() == tag) take = true;
    }
  }
  return nullptr;
}

TAG4* d4tagPrev(DATA4* d, TAG4* tag) {
  if (d == nullptr) return nullptr;
  TAG4* previous = nullptr;
  for (auto& index : d->indexes) {
    for (auto& t : index->tags) {
      if (t.get() == tag) return previous;
      previous = t.get();
    }
  }
  return tag == nullptr ? previous : nullptr;
}

TAG4* d4tag(DATA4* d, const char* name) {
  if (d == nullptr || name == nullptr) return nullptr;
  for (TAG4* t = d4tagNext(d, nullptr); t; t = d4tagNext(d, t))
    if (strcasecmp(t->name.c_str(), name) == 0) return t;
  if (d->codeBase->errTagName) compat4::report(d->codeBase, xb::e4tagName, name);
  return nullptr;
}

TAG4* d4tagSelected(DATA4* d) {
  return d ? d->selected : nullptr;
}

TAG4* d4tagDefault(DATA4* d) {
  if (d == nullptr) return nullptr;
  return d->selected ? d->selected : d4tagNext(d, nullptr);
}

void d4tagSelect(DATA4* d, TAG4* tag) {
  if (d) d->selected = tag;
}

INDEX4* d4index(DATA4* d, const char* name) {
  if (d == nullptr || d->indexes.empty()) return nullptr;
  if (name == nullptr) return d->indexes.front().get();
  for (auto& index : d->indexes) {
    const std::string& f = index->fileName;
    const char* base = std::strrchr(f.c_str(), '/');
    base = base ? base + 1 : f.c_str();
    if (strcasecmp(f.c_str(), name) == 0 || strcasecmp(base, name) == 0 ||
        strncasecmp(base, name, std::strlen(name)) == 0)
      return index.get();
  }
  return nullptr;
}

void Tag4::init(Data4& d, const char* name) {
  data = d.data;
  tag = name ? d4tag(data, name) : d4tagDefault(data);
}
void Tag4::initFirst(Data4& d) {
  data = d.data;
  tag = d4tagNext(data, nullptr);
}
void Tag4::initLast(Data4& d) {
  data = d.data;
  tag = d4tagPrev(data, nullptr);
}
void Tag4::initNext() {
  tag = tag ? d4tagNext(data, tag) : nullptr;
}
void Tag4::initPrev() {
  tag = tag ? d4tagPrev(data, tag) : nullptr;
}
void Tag4::initSelected(Data4& d) {
  data = d.data;
  tag = d4tagSelected(data);
}
