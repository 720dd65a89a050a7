/*
 * Carries out the table calls for two kinds of table behind one DATA4 handle: a local one, worked
 * through xb::Table and its TableIndexes, and one on the engine server, reached through d->remote.
 * Server tables have an xb::Table as well, so field lookups and the record buffer are shared code.
 * Calls that move or change the table pass through guarded(), which refuses them while an error is
 * pending and otherwise hands over the settings before the step runs. Plain queries skip that gate
 * and answer regardless.
 */
#include "compat/Data4.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "compat/Core4.h"
#include "compat/Index4Core.h"
#include "remote/RemoteTable.h"
#include "xbase/Engine.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace {

CODE4* cbOf(const DATA4* d) {
  return d->codeBase;
}

// Calls that move or change the table: refused while an error is pending.
template <class Op>
int guarded(DATA4* d, Op op) {
  // Comes first, because cbOf reads through d. Steps may therefore rely on both d and its table
  // being there.
  if (d == nullptr || d->table == nullptr) return xb::e4parm;
  if (compat4::blocked(cbOf(d))) return compat4::blockedCode(cbOf(d));
  // Called for its effect only: it copies the caller's settings into the engine that the step is
  // about to use.
  compat4::core(cbOf(d));
  return op(*d->table);
}

}  // namespace

namespace compat4 {

// Takes an already open table. Each FIELD4 points back to the handle, which stays valid when the
// unique_ptr moves into the list, since only the pointer moves and not the DATA4 itself.
DATA4* adopt(CODE4* cb, xb::Table* table) {
  auto d = std::make_unique<DATA4St>();
  d->codeBase = cb;
  d->table = table;
  d->alias = table->alias();
  for (int i = 0; i < table->fieldCount(); ++i) {
    auto f = std::make_unique<FIELD4St>();
    f->data = d.get();
    // Counted from 0 here, while the calls for callers count fields from 1.
    f->index = i;
    d->fields.push_back(std::move(f));
  }
  d->core = std::make_unique<xb::TableIndexes>(*table);
  cb->dataList.push_back(std::move(d));
  // Read back from the list, as d is empty after the move.
  return cb->dataList.back().get();
}

const xb::RecordSource& recordOf(DATA4* d) {
  if (d->remote) return d->remote->record;
  return *d->table;
}

}  // namespace compat4

namespace {

using compat4::adopt;

// A table of the engine server: the call goes there.
bool remote(const DATA4* d) {
  return d->remote != nullptr;
}

}  // namespace

DATA4St::DATA4St() = default;
DATA4St::~DATA4St() = default;

DATA4* d4open(CODE4* cb, const char* name) {
  if (cb == nullptr || name == nullptr) return nullptr;
  if (compat4::blocked(cb)) return nullptr;
  // Decided at opening: with a link the name goes to the server, and no local file is tried.
  if (cb->remote) return xb::remote::open(cb, name);
  xb::Table* table = xb::Table::open(compat4::core(cb), name);
  if (table == nullptr) return nullptr;
  DATA4* d = adopt(cb, table);
  if (d->core->openProduction() < 0) {
    // The handle is already listed, so it has to go through d4close, which closes the table, frees
    // the handle and takes it off the list.
    d4close(d);
    return nullptr;
  }
  compat4::syncIndexes(d);
  // Selected only once the production index has been opened and the handle's index list brought in
  // step.
  d->core->select(d->core->defaultTag());
  return d;
}

// Both arrays end with an entry whose name is null; there is no count to pass.
DATA4* d4create(CODE4* cb, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags) {
  if (cb == nullptr || name == nullptr || fields == nullptr) return nullptr;
  if (compat4::blocked(cb)) return nullptr;
  if (cb->remote) return xb::remote::create(cb, name, fields, tags);
  std::vector<xb::FieldSpec> specs;
  for (const FIELD4INFO* f = fields; f->name != nullptr; ++f)
    specs.push_back(
        xb::FieldSpec{f->name, static_cast<char>(f->type), f->len, f->dec, f->nulls != 0, false});
  xb::Table* table = xb::Table::create(compat4::core(cb), name, specs);
  if (table == nullptr) return nullptr;
  DATA4* d = adopt(cb, table);
  // A null tag list and one that begins with its closing entry both mean a table without tags. If
  // the tags cannot be made, the table is closed again and the caller gets null.
  if (tags != nullptr && tags->name != nullptr && i4create(d, nullptr, tags) == nullptr) {
    d4close(d);
    return nullptr;
  }
  return d;
}

// Works while an error is pending, as it does not pass through guarded(). The handle and its
// FIELD4 pointers are invalid afterwards, whatever the answer.
int d4close(DATA4* d) {
  if (d == nullptr) return xb::e4parm;
  CODE4* cb = cbOf(d);
  // The server is told first and its answer kept, while the local side is still complete.
  const int remoteRc = remote(d) ? xb::remote::close(*d) : 0;
  // Index files first: they are told nothing more once the table is gone.
  d->indexes.clear();
  // TableIndexes was built on the table, so it goes before the table is closed.
  d->core.reset();
  int rc = d->table ? d->table->close() : 0;
  d->table = nullptr;
  if (remote(d)) {
    // The image folder is dropped after its table has been closed, and before the erase below
    // frees the d->remote that holds its name.
    xb::remote::dropImage(d->remote->folder);
    // For a server table the server's answer counts, not that of closing the local image.
    rc = remoteRc;
  }
  auto& list = cb->dataList;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == d) {
      // Destroys the DATA4, so d must not be touched from here on; cb and rc are locals for that
      // reason.
      list.erase(it);
      break;
    }
  }
  return rc;
}

// The text belongs to the handle: it lasts until the alias is set again or the table is closed.
const char* d4alias(DATA4* d) {
  return d ? d->alias.c_str() : "";
}

void d4aliasSet(DATA4* d, const char* alias) {
  if (d && alias) d->alias = alias;
}

const char* d4fileName(DATA4* d) {
  if (d && remote(d)) return d->remote->path.c_str();
  return d && d->table ? d->table->path().c_str() : "";
}

int d4fieldNumber(DATA4* d, const char* name) {
  if (d == nullptr || name == nullptr) return -1;
  const int i = d->table->fieldIndex(name);
  // The first field, index 0 in the table, is number 1 here; an unknown name gives -1.
  return i < 0 ? -1 : i + 1;
}

FIELD4* d4field(DATA4* d, const char* name) {
  if (d == nullptr) return nullptr;
  const int j = d4fieldNumber(d, name);
  if (j < 1) {
    // A null name also ends here, as d4fieldNumber answers -1 for it. errFieldName decides only
    // whether an error is raised; the answer is null either way.
    if (d->codeBase->errFieldName) compat4::report(d->codeBase, xb::e4fieldName, name ? name : "");
    return nullptr;
  }
  return d->fields[static_cast<std::size_t>(j - 1)].get();
}

FIELD4* d4fieldJ(DATA4* d, int j) {
  if (d == nullptr) return nullptr;
  if (j < 1 || j > static_cast<int>(d->fields.size())) {
    // Unlike an unknown name, a number outside 1 to the field count is reported whatever the
    // settings say.
    compat4::report(d->codeBase, xb::e4parm, "field number " + std::to_string(j));
    return nullptr;
  }
  return d->fields[static_cast<std::size_t>(j - 1)].get();
}

int d4numFields(DATA4* d) {
  return d ? static_cast<int>(d->fields.size()) : 0;
}

// The caller owns the block and frees it with one u4free, which releases the names too. The list
// has the closing entry that d4create looks for, so it can serve as the fields of a new table.
FIELD4INFO* d4fieldInfo(DATA4* d) {
  if (d == nullptr) return nullptr;
  // One block: the entries, the closing entry, then the names.
  const std::size_t n = d->fields.size();
  // Each name takes its length and a closing zero: fields "ID" and "NAME" need 3 + 5 = 8 bytes
  // behind three entries.
  std::size_t names = 0;
  for (std::size_t i = 0; i < n; ++i)
    names += d->table->fieldInfo(static_cast<int>(i)).name.size() + 1;
  // The zeroed memory is what makes the entry after the last field a closing one, with a null
  // name.
  auto* info = static_cast<FIELD4INFO*>(std::calloc(1, (n + 1) * sizeof(FIELD4INFO) + names));
  if (info == nullptr) return nullptr;
  // The names start right behind the closing entry; text then moves on by one name per field.
  char* text = reinterpret_cast<char*>(info + n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const xb::FieldInfo& f = d->table->fieldInfo(static_cast<int>(i));
    std::memcpy(text, f.name.c_str(), f.name.size() + 1);
    info[i].name = text;
    text += f.name.size() + 1;
    info[i].type = f.type;
    info[i].len = static_cast<unsigned short>(f.width);
    info[i].dec = static_cast<unsigned short>(f.decimals);
    info[i].nulls = f.nullable() ? 1 : 0;
  }
  return info;
}

void u4free(void* p) {
  std::free(p);
}

unsigned long d4recWidth(DATA4* d) {
  return d ? static_cast<unsigned long>(d->table->recordWidth()) : 0;
}
long d4recCount(DATA4* d) {
  if (d && remote(d)) return xb::remote::recordCount(*d);
  return d ? static_cast<long>(d->table->recordCount()) : 0;
}
long d4recNo(DATA4* d) {
  if (d && remote(d)) return static_cast<long>(d->remote->recno);
  return d ? static_cast<long>(d->table->recordNumber()) : 0;
}
// Hands out the table's own buffer, not a copy, so writing through it changes the current record's
// bytes.
char* d4record(DATA4* d) {
  return d ? d->table->recordBuffer() : nullptr;
}

int d4go(DATA4* d, long recno) {
  return guarded(d, [&](xb::Table& t) {
    // Checked before the cast, which would turn -1 into record 4294967295.
    if (recno < 0)
      return compat4::report(d->codeBase, xb::e4parm, "record " + std::to_string(recno));
    if (remote(d)) return xb::remote::go(*d, static_cast<std::uint32_t>(recno));
    return t.go(static_cast<std::uint32_t>(recno));
  });
}

int d4top(DATA4* d) {
  return guarded(d, [&](xb::Table&) { return remote(d) ? xb::remote::top(*d) : d->core->top(); });
}

int d4bottom(DATA4* d) {
  return guarded(
      d, [&](xb::Table&) { return remote(d) ? xb::remote::bottom(*d) : d->core->bottom(); });
}

int d4skip(DATA4* d, long n) {
  return guarded(
      d, [&](xb::Table&) { return remote(d) ? xb::remote::skip(*d, n) : d->core->skip(n); });
}

int d4goEof(DATA4* d) {
  return guarded(d, [&](xb::Table& t) { return remote(d) ? xb::remote::goEof(*d) : t.goEof(); });
}

int d4eof(DATA4* d) {
  if (d && remote(d)) return d->remote->eof ? 1 : 0;
  return d && d->table->eof() ? 1 : 0;
}
int d4bof(DATA4* d) {
  if (d && remote(d)) return d->remote->bof ? 1 : 0;
  // The local flag comes from TableIndexes, which also does the skipping, and not from the table
  // as d4eof does.
  return d && d->core->bof() ? 1 : 0;
}

int d4seek(DATA4* d, const char* key) {
  return guarded(d, [&](xb::Table&) {
    // A null key is sought as empty text.
    if (remote(d)) return xb::remote::seek(*d, xb::remote::SeekKind::Text, key ? key : "");
    return d->core->seek(key ? key : "");
  });
}

int d4seekN(DATA4* d, const char* key, short len) {
  return guarded(d, [&](xb::Table&) {
    // The length rules, not a closing zero, so a key may contain zero bytes: "abc" with 2 seeks
    // "ab". A null key or a length below 1 gives an empty key; otherwise len bytes must be
    // readable.
    const auto n = key && len > 0 ? static_cast<std::size_t>(len) : 0;
    if (remote(d))
      return xb::remote::seek(*d, xb::remote::SeekKind::Bytes, std::string_view(key ? key : "", n));
    return d->core->seekBytes(std::string_view(key ? key : "", n));
  });
}

int d4seekDouble(DATA4* d, double key) {
  return guarded(d, [&](xb::Table&) {
    if (!remote(d)) return d->core->seekDouble(key);
    // The server call takes bytes, so the double travels as its raw memory. The size is passed
    // along because those bytes can include zeros.
    char text[sizeof key];
    std::memcpy(text, &key, sizeof key);
    return xb::remote::seek(*d, xb::remote::SeekKind::Number, std::string_view(text, sizeof key));
  });
}

double d4position(DATA4* d) {
  if (d && remote(d)) return xb::remote::position(*d);
  // Without a handle or its indexes the answer is 0.0, the same as a position at the very start.
  return d && d->core ? d->core->position() : 0.0;
}

int d4positionSet(DATA4* d, double fraction) {
  return guarded(d, [&](xb::Table&) {
    return remote(d) ? xb::remote::positionSet(*d, fraction) : d->core->positionSet(fraction);
  });
}

// The second argument is accepted and ignored.
int d4appendStart(DATA4* d, int) {
  return guarded(
      d, [&](xb::Table& t) { return remote(d) ? xb::remote::appendStart(*d) : t.appendStart(); });
}

int d4appendBlank(DATA4* d) {
  return guarded(
      d, [&](xb::Table& t) { return remote(d) ? xb::remote::appendBlank(*d) : t.appendBlank(); });
}

int d4append(DATA4* d) {
  return guarded(d, [&](xb::Table& t) { return remote(d) ? xb::remote::append(*d) : t.append(); });
}

void d4blank(DATA4* d) {
  guarded(d, [&](xb::Table& t) {
    // Memos of a server table are held beside the record buffer, where t.blank() does not reach
    // them.
    if (remote(d)) d->remote->memos.clear();
    return t.blank();
  });
}

int d4write(DATA4* d, long recno) {
  // With record 7 in the buffer, -1 and 7 both write it, and 8 is reported as a wrong parameter.
  return guarded(d, [&](xb::Table& t) {
    // Only the buffer's own record can be written: another number would put
    // this record's values over a different record.
    if (recno != -1 && recno != static_cast<long>(t.recordNumber()))
      return compat4::report(d->codeBase, xb::e4parm, "write of record " + std::to_string(recno));
    return remote(d) ? xb::remote::write(*d) : t.write();
  });
}

// Needs no separate way for server tables, as the mark is set through the xb::Table that both
// kinds have. Nothing is returned, so a refusal by guarded() shows only in the pending code.
void d4delete(DATA4* d) {
  guarded(d, [](xb::Table& t) { return t.deleteRecord(); });
}

void d4recall(DATA4* d) {
  guarded(d, [](xb::Table& t) { return t.recall(); });
}

int d4deleted(DATA4* d) {
  return d && d->table->deleted() ? 1 : 0;
}

// A negative flag only asks, 0 clears the mark and a positive one sets it; the answer is the state
// before the call.
int d4changed(DATA4* d, int flag) {
  if (d == nullptr) return 0;
  const int old = d->table->changed() ? 1 : 0;
  if (flag >= 0) d->table->setChanged(flag != 0);
  return old;
}

int d4flush(DATA4* d) {
  return guarded(d, [&](xb::Table& t) { return remote(d) ? xb::remote::flush(*d) : t.flush(); });
}

int d4refresh(DATA4* d) {
  return guarded(d,
                 [&](xb::Table& t) { return remote(d) ? xb::remote::refresh(*d) : t.refresh(); });
}

int d4refreshRecord(DATA4* d) {
  return d4refresh(d);
}

int d4lock(DATA4* d, long recno) {
  return guarded(d, [&](xb::Table& t) {
    // Record 0 is refused here too, although d4go lets it through to the table.
    if (recno < 1)
      return compat4::report(d->codeBase, xb::e4parm, "lock of record " + std::to_string(recno));
    if (remote(d)) return xb::remote::lock(*d, static_cast<std::uint32_t>(recno));
    return t.lockRecord(static_cast<std::uint32_t>(recno));
  });
}

int d4lockAll(DATA4* d) {
  return guarded(d,
                 [&](xb::Table& t) { return remote(d) ? xb::remote::lockAll(*d) : t.lockAll(); });
}

int d4lockAppend(DATA4* d) {
  return guarded(
      d, [&](xb::Table& t) { return remote(d) ? xb::remote::lockAppend(*d) : t.lockAppend(); });
}

// Stays outside guarded(), so that locks can be released while an error is pending; the null
// checks and the handing over of settings are repeated for that reason.
int d4unlock(DATA4* d) {
  if (d == nullptr || d->table == nullptr) return xb::e4parm;
  compat4::core(cbOf(d));
  if (remote(d)) return xb::remote::unlock(*d);
  return d->table->unlock();
}

int d4pack(DATA4* d) {
  return guarded(d, [&](xb::Table& t) { return remote(d) ? xb::remote::pack(*d) : t.pack(); });
}

int d4zap(DATA4* d, long first, long last) {
  return guarded(d, [&](xb::Table& t) {
    // With 10 records, 0 to 50 becomes 1 to 10. A range of 12 to 50 becomes 12 to 10, which is
    // empty and succeeds without touching the table. For a server table only the start is adjusted
    // here, and the end is sent as given.
    if (first < 1) first = 1;
    if (remote(d)) return xb::remote::zap(*d, first, last);
    const long count = static_cast<long>(t.recordCount());
    if (last > count) last = count;
    // The cast gives this return the same type as the others, since all returns of a lambda must
    // deduce to one type.
    if (first > last) return static_cast<int>(r4success);
    return t.zap(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last));
  });
}

int d4memoCompress(DATA4* d) {
  return guarded(
      d, [&](xb::Table& t) { return remote(d) ? xb::remote::memoCompress(*d) : t.memoCompress(); });
}

int d4reindex(DATA4* d) {
  return guarded(d, [&](xb::Table&) {
    return remote(d) ? xb::remote::reindex(*d) : d->core->reindex(nullptr);
  });
}
