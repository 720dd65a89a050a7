/*
 * Reads and assigns the fields of an open table through handles that name a table and a field
 * index. Assignments run through guarded, which refuses them while an error is pending; reads do
 * not ask for that. Memo fields of a server table take a separate path, because their text is not
 * in the local table. Text answers are stored in the handle, so they outlive the call.
 */
#include "compat/Field4.h"

#include "compat/Core4.h"
#include "compat/Data4.h"
#include "remote/RemoteTable.h"
#include "xbase/CodePage.h"
#include "xbase/Table.h"

namespace {

// The index is 0-based, while f4number answers it plus one. There is no null check here, so
// callers test f first.
xb::Field& core(const FIELD4* f) {
  return f->data->table->field(f->index);
}
CODE4* cbOf(const FIELD4* f) {
  return f->data->codeBase;
}

// A memo field of a table on the engine server: its text lives there.
bool remoteMemo(const FIELD4* f) {
  return f->data->remote && core(f).info().isMemo();
}

std::string remoteMemoText(const FIELD4* f) {
  std::string text;
  xb::remote::memoText(*f->data, f->index, text);
  return text;
}

// Assignments change data: refused while an error is pending. Texts for a
// memo field of a server table are kept for its write.
template <class Assign>
int guarded(FIELD4* f, Assign assign) {
  // Must come first, since cbOf reads through f.
  if (f == nullptr) return xb::e4parm;
  if (compat4::blocked(cbOf(f))) return compat4::blockedCode(cbOf(f));
  compat4::core(cbOf(f));
  return assign(core(f));
}

int assignText(FIELD4* f, std::string_view text) {
  return guarded(f, [&](xb::Field& c) {
    if (remoteMemo(f)) return xb::remote::assignMemo(*f->data, f->index, text);
    return c.assign(text);
  });
}

}  // namespace

int f4assign(FIELD4* f, const char* text) {
  return assignText(f, text ? text : "");
}

int f4assignN(FIELD4* f, const char* text, unsigned len) {
  return assignText(f, std::string_view(text, len));
}

int f4assignField(FIELD4* to, const FIELD4* from) {
  if (from == nullptr || to == nullptr) return xb::e4parm;
  // A server memo on either side forces the way through plain text, as the core fields cannot
  // reach it. Otherwise the core copies field to field.
  if (remoteMemo(from) || remoteMemo(to))
    return assignText(to, remoteMemo(from) ? remoteMemoText(from) : core(from).text());
  return guarded(to, [&](xb::Field& c) { return c.assignField(core(from)); });
}

int f4assignDouble(FIELD4* f, double v) {
  return guarded(f, [&](xb::Field& c) { return c.assignNumber(v); });
}

int f4assignLong(FIELD4* f, long v) {
  return f4assignDouble(f, static_cast<double>(v));
}
int f4assignInt(FIELD4* f, int v) {
  return f4assignDouble(f, v);
}

int f4assignNull(FIELD4* f) {
  return guarded(f, [&](xb::Field& c) { return c.assignNull(); });
}

int f4assignUnicode(FIELD4* f, const char16_t* text) {
  return guarded(f, [&](xb::Field& c) {
    const std::u16string_view t = text ? text : u"";
    // Only W fields take the wide text as it is. For others it is first turned into the table's
    // code page, and the bytes then go to the server memo, the local memo or the record.
    if (c.type() == 'W') return c.assignWide(t);
    const std::string bytes = xb::codepage::fromUtf16(t, c.table().codePage());
    if (remoteMemo(f)) return xb::remote::assignMemo(*f->data, f->index, bytes);
    return c.info().isMemo() ? c.assignMemo(bytes) : c.assign(bytes);
  });
}

int f4memoAssignUnicode(FIELD4* f, const char16_t* text) {
  return f4assignUnicode(f, text);
}

int f4blank(FIELD4* f) {
  return guarded(f, [&](xb::Field& c) {
    // Drops the text kept for the next write, which would otherwise still be there after the
    // blanking.
    if (remoteMemo(f)) f->data->remote->memos.erase(f->index);
    return c.blank();
  });
}

const char* f4str(FIELD4* f) {
  if (f == nullptr) return "";
  // Each handle has its own buffer, so answers for two different fields can be used side by side.
  f->text = remoteMemo(f) ? remoteMemoText(f) : core(f).text();
  return f->text.c_str();
}

const char16_t* f4strUnicode(FIELD4* f) {
  if (f == nullptr) return u"";
  const xb::Field& c = core(f);
  // For a W field the text stays empty, because the next line takes the wide value directly.
  const std::string text = remoteMemo(f) ? remoteMemoText(f) : c.type() == 'W' ? "" : c.text();
  f->wide = c.type() == 'W' ? c.wide() : xb::codepage::toUtf16(text, c.table().codePage());
  return f->wide.c_str();
}

char* f4ptr(FIELD4* f) {
  if (f == nullptr) return nullptr;
  // Points into the record buffer itself: no terminator follows the field, so use f4len for its
  // end, and the bytes change when another record is read.
  return f->data->table->recordBuffer() + core(f).info().offset;
}

unsigned long f4len(FIELD4* f) {
  return f ? static_cast<unsigned long>(core(f).length()) : 0;
}
const char* f4name(FIELD4* f) {
  return f ? core(f).name().c_str() : "";
}
int f4type(FIELD4* f) {
  return f ? core(f).type() : 0;
}
int f4decimals(FIELD4* f) {
  return f ? core(f).decimals() : 0;
}
int f4nullable(FIELD4* f) {
  return f && core(f).info().nullable() ? 1 : 0;
}
int f4null(FIELD4* f) {
  return f && core(f).isNull() ? 1 : 0;
}
double f4double(FIELD4* f) {
  return f ? core(f).number() : 0.0;
}
long f4long(FIELD4* f) {
  // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<long>(f4double(f));
}
int f4int(FIELD4* f) {
  return static_cast<int>(f4double(f));
}
int f4true(FIELD4* f) {
  return f && core(f).truth() ? 1 : 0;
}
int f4number(FIELD4* f) {
  return f ? f->index + 1 : 0;
}

const char* f4memoStr(FIELD4* f) {
  if (f == nullptr) return "";
  const xb::Field& c = core(f);
  // Other fields answer through f4str, and so from its buffer and not from memo.
  if (!c.info().isMemo()) return f4str(f);
  f->memo.clear();
  if (remoteMemo(f))
    f->memo = remoteMemoText(f);
  else if (c.memoText(f->memo) < 0)
    f->memo.clear();
  return f->memo.c_str();
}

const char* f4memoPtr(FIELD4* f) {
  return f4memoStr(f);
}

long f4memoLen(FIELD4* f) {
  if (f == nullptr) return 0;
  const xb::Field& c = core(f);
  // Fetches the whole text just to measure it; callers that need both should take the text once.
  if (remoteMemo(f)) return static_cast<long>(remoteMemoText(f).size());
  return c.info().isMemo() ? c.memoLength() : c.length();
}

int f4memoAssign(FIELD4* f, const char* text) {
  return f4memoAssignN(f, text,
                       text ? static_cast<unsigned>(std::char_traits<char>::length(text)) : 0);
}

int f4memoAssignN(FIELD4* f, const char* text, unsigned len) {
  // A null text becomes an empty one whatever len says, so nothing is read through the null
  // pointer.
  return assignText(f, std::string_view(text ? text : "", text ? len : 0));
}

int Field4::init(Data4& d, const char* name) {
  // On failure field becomes null, even if it was set before, and isValid then answers 0.
  field = d4field(d.data, name);
  return field ? 0 : -1;
}

int Field4::init(Data4& d, int j) {
  field = d4fieldJ(d.data, j);
  return field ? 0 : -1;
}

int Field4::changed() {
  // Passes 1 to set the table's changed flag, for callers that wrote through ptr() and so past the
  // assign calls.
  return field ? d4changed(field->data, 1) : 0;
}
