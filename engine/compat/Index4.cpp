/*
 * Gives callers handles for the index files and tags that the core keeps for a table. Calls that
 * create, open or close an index first change the core's list, or the remote one, and then run
 * syncIndexes, which rebuilds the table's handle list from it. Lookups go the other way: the core
 * finds a tag and handleOf turns it into the caller's TAG4. A TAG4 holds its index and its name,
 * and resolves to the core's tag when it is used. Tag4 wraps these calls as a cursor over the tags
 * of a table.
 */
#include "compat/Index4.h"

#include <cstdlib>
#include <cstring>

#include "compat/Core4.h"
#include "compat/Data4.h"
#include "compat/Index4Core.h"
#include "remote/RemoteTable.h"
#include "xbase/IndexFile.h"
#include "xbase/IndexTag.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"
#include "xbase/TagDescription.h"

// The answer is cached, a null one included, until the index has another file or the file's stamp
// differs. A tag pointer from before a reload is therefore not handed out again, while the TAG4
// itself stays the same.
xb::IndexTag* TAG4St::core() const {
  const xb::IndexFile* file = index ? index->file : nullptr;
  if (file == nullptr) return nullptr;
  if (file != foundIn_ || file->tagsStamp() != foundStamp_) {
    found_ = file->tag(name);
    foundIn_ = file;
    foundStamp_ = file->tagsStamp();
  }
  return found_;
}

namespace compat4 {

// Handles are matched by file pointer and moved over, so pointers that callers hold stay valid as
// long as the file is open. With handles for A and B and core files A and C, the handle of A is
// kept, C gets a new one and B's is freed.
void syncIndexes(DATA4* d) {
  std::vector<std::unique_ptr<INDEX4St>> next;
  for (const auto& file : d->core->files()) {
    std::unique_ptr<INDEX4St> handle;
    // Handles already moved to the new list are null here, hence the test before the file is
    // compared.
    for (auto& old : d->indexes)
      if (old && old->file == file.get()) handle = std::move(old);
    if (!handle) {
      handle = std::make_unique<INDEX4St>();
      handle->data = d;
      handle->file = file.get();
      // Tag handles are made just for a new index handle; a reused one keeps those it has. No core
      // tag is looked up yet, as core() does that on first use.
      for (const auto& tag : file->tags()) {
        auto t = std::make_unique<TAG4St>();
        t->index = handle.get();
        t->name = tag->name();
        handle->tags.push_back(std::move(t));
      }
    }
    next.push_back(std::move(handle));
  }
  // Whatever was not moved out is destroyed here, along with its tag handles.
  d->indexes = std::move(next);
}

// Compares through core(), which also refreshes a stale lookup, so a handle is found after its
// file has reloaded its tags. Null when no open file of the table has a handle for the tag.
TAG4* handleOf(DATA4* d, const xb::IndexTag* tag) {
  if (d == nullptr || tag == nullptr) return nullptr;
  for (auto& index : d->indexes) {
    if (index->file != &tag->file()) continue;
    for (auto& t : index->tags)
      if (t->core() == tag) return t.get();
  }
  return nullptr;
}

}  // namespace compat4

namespace {

bool usable(DATA4* d) {
  return d != nullptr && d->table != nullptr && d->core != nullptr;
}

INDEX4* handleOfFile(DATA4* d, const xb::IndexFile* file) {
  for (auto& index : d->indexes)
    if (index->file == file) return index.get();
  return nullptr;
}

}  // namespace

// The list is walked up to the entry with a null name, so it must have one. Null expressions and
// filters become empty strings for the core, while a remote table gets the caller's array as it
// is.
INDEX4* i4create(DATA4* d, const char* name, const TAG4INFO* tags) {
  if (!usable(d) || tags == nullptr) return nullptr;
  CODE4* cb = d->codeBase;
  if (compat4::blocked(cb)) return nullptr;
  std::vector<xb::TagDescription> descriptions;
  for (const TAG4INFO* t = tags; t->name != nullptr; ++t)
    descriptions.push_back(xb::TagDescription{t->name, t->expression ? t->expression : "",
                                              t->filter ? t->filter : "", t->unique,
                                              t->descending});
  compat4::core(cb);
  xb::IndexFile* file = d->remote ? xb::remote::indexCreate(*d, name, tags)
                                  : d->core->create(name ? name : "", descriptions);
  // Must run before handleOfFile, because a file that was just added has no handle yet.
  compat4::syncIndexes(d);
  return file ? handleOfFile(d, file) : nullptr;
}

INDEX4* i4open(DATA4* d, const char* name) {
  if (!usable(d)) return nullptr;
  CODE4* cb = d->codeBase;
  if (compat4::blocked(cb)) return nullptr;
  compat4::core(cb);
  xb::IndexFile* file = d->remote
                            ? xb::remote::indexOpen(*d, name)
                            : d->core->open(name ? std::string(name) : d->core->productionPath());
  compat4::syncIndexes(d);
  return file ? handleOfFile(d, file) : nullptr;
}

// On success the index and its TAG4s are gone, and the caller must drop the pointers. The table is
// copied out first because index may not be read after the sync. A file unknown to the list
// (r4entry) is answered as a bad parameter.
int i4close(INDEX4* index) {
  if (index == nullptr || !usable(index->data)) return xb::e4parm;
  DATA4* d = index->data;
  const int rc = d->remote ? xb::remote::indexClose(*d, index->file) : d->core->close(index->file);
  compat4::syncIndexes(d);  // frees the handle
  return rc == r4entry ? xb::e4parm : rc;
}

// No sync is needed, as the set of files stays the same; tags that are loaded anew are found again
// by name through their stamp.
int i4reindex(INDEX4* index) {
  if (index == nullptr || !usable(index->data)) return xb::e4parm;
  DATA4* d = index->data;
  if (compat4::blocked(d->codeBase)) return compat4::blockedCode(d->codeBase);
  if (d->remote) return xb::remote::indexReindex(*d, index->file);
  return d->core->reindex(index->file);
}

const char* i4fileName(INDEX4* index) {
  if (index && index->file && index->data->remote)
    return xb::remote::indexPath(*index->data, index->file).c_str();
  return index && index->file ? index->file->path().c_str() : "";
}

// Searches this one file, where d4tag asks the whole table. A missing name gives null either way,
// and errTagName decides whether it is also reported.
TAG4* i4tag(INDEX4* index, const char* name) {
  if (index == nullptr || name == nullptr) return nullptr;
  const xb::IndexTag* tag = index->file->tag(name);
  if (tag == nullptr) {
    if (index->data->codeBase->errTagName)
      compat4::report(index->data->codeBase, xb::e4tagName, name);
    return nullptr;
  }
  return compat4::handleOf(index->data, tag);
}

TAG4INFO* i4tagInfo(INDEX4* index) {
  if (index == nullptr || index->file == nullptr) return nullptr;
  const auto& tags = index->file->tags();
  // One block: the entries, the closing entry, then the texts.
  const std::size_t n = tags.size();
  // The 3 counts the terminators of name, expression and filter. A tag NAME on expression NAME
  // without a filter needs 4 + 4 + 0 + 3 = 11 bytes.
  std::size_t texts = 0;
  for (const auto& t : tags)
    texts += t->name().size() + t->expression().size() + t->filter().size() + 3;
  // A single block lets the caller release everything with one free. calloc also zeroes the
  // closing entry, which gives it the null name that ends the list.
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
    const xb::TagDescription t = tags[i]->description();
    info[i].name = put(t.name);
    info[i].expression = put(t.expression);
    // An empty filter still uses up its terminator byte, which was counted above, but the entry
    // shows null for it.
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
  const xb::IndexTag* t = tag ? tag->core() : nullptr;
  return t ? t->expression().c_str() : "";
}

// An absent filter gives null, unlike t4expr, which answers an empty string when there is nothing
// to show.
const char* t4filter(TAG4* tag) {
  const xb::IndexTag* t = tag ? tag->core() : nullptr;
  return t && !t->filter().empty() ? t->filter().c_str() : nullptr;
}

int t4unique(TAG4* tag) {
  const xb::IndexTag* t = tag ? tag->core() : nullptr;
  return t ? t->description().unique : 0;
}

int t4descending(TAG4* tag) {
  const xb::IndexTag* t = tag ? tag->core() : nullptr;
  return t && t->descending() ? r4descending : 0;
}

INDEX4* t4index(TAG4* tag) {
  return tag ? tag->index : nullptr;
}

// Tags of a table: file by file in the core's order, tags in their file's order.

TAG4* d4tagNext(DATA4* d, TAG4* tag) {
  if (d == nullptr) return nullptr;
  // A null tag takes the very first one; otherwise the flag is set on the match and the following
  // tag is returned, even from the next file. With A and B in one file and C in another, B leads
  // to C and C to null.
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
  // Trails one step behind the loop. A null tag matches nothing, so the loop ends with the last
  // tag of the last file; a tag that is not in the table gives null.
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
  if (!usable(d) || name == nullptr) return nullptr;
  const xb::IndexTag* tag = d->core->tag(name);
  if (tag == nullptr) {
    if (d->codeBase->errTagName) compat4::report(d->codeBase, xb::e4tagName, name);
    return nullptr;
  }
  return compat4::handleOf(d, tag);
}

TAG4* d4tagSelected(DATA4* d) {
  return usable(d) ? compat4::handleOf(d, d->core->selected()) : nullptr;
}

// A selected tag wins, and the core's default is used when none is selected.
TAG4* d4tagDefault(DATA4* d) {
  if (!usable(d)) return nullptr;
  TAG4* selected = d4tagSelected(d);
  return selected ? selected : compat4::handleOf(d, d->core->defaultTag());
}

// A null tag, or one whose name the file no longer has, reaches the core as a null selection.
void d4tagSelect(DATA4* d, TAG4* tag) {
  if (usable(d)) d->core->select(tag ? tag->core() : nullptr);
}

INDEX4* d4index(DATA4* d, const char* name) {
  if (!usable(d)) return nullptr;
  if (name == nullptr) return handleOfFile(d, d->core->production());
  return handleOfFile(d, d->core->file(name));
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
  // The test keeps an ended walk ended: d4tagNext takes null as a request for the first tag and
  // would start over.
  tag = tag ? d4tagNext(data, tag) : nullptr;
}
void Tag4::initPrev() {
  // Likewise, passing null on would jump to the last tag.
  tag = tag ? d4tagPrev(data, tag) : nullptr;
}
void Tag4::initSelected(Data4& d) {
  data = d.data;
  tag = d4tagSelected(data);
}
