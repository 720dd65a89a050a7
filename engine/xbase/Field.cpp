/*
 * Ties one field of a table to the codec: the methods look up the field's layout, point into the
 * table's shared record buffer and let fieldcodec read or write the bytes there. Successful
 * changes end in changedBy, which clears the null mark and flags the record; assignNull does its
 * own bookkeeping because it has to set that mark. Memo text takes another path: assigned text
 * waits in the table's pendingMemo_ slot, and reads look there before following the pointer stored
 * in the record.
 */
#include "xbase/Field.h"

#include <algorithm>
#include <charconv>

#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/FieldCodec.h"
#include "xbase/Table.h"

namespace xb {

namespace {
bool numericType(char t) {
  return t == 'N' || t == 'F' || t == 'I' || t == 'B' || t == 'Y';
}
bool dateType(char t) {
  return t == 'D' || t == 'T';
}
}  // namespace

// Looked up by index on each call, so a Field holds no layout of its own and is usable only while
// its table lives.
const FieldInfo& Field::info() const {
  return table_->fieldInfo(index_);
}

char* Field::target() const {
  return table_->buffer_.data() + info().offset;
}

// A view into the live buffer, not a copy: later changes to the record show through it.
std::string_view Field::bytes() const {
  return std::string_view(table_->buffer_)
      .substr(static_cast<std::size_t>(info().offset), static_cast<std::size_t>(info().width));
}

// After a successful change: not null any more, record changed. Errors are
// reported with the codec's text.
int Field::changedBy(int rc, const std::string& error) const {
  // A failed change returns before the null mark and the changed flag are touched. putNumber gives
  // a bare code, so the message for an overflow is built here; putText brings its own text.
  if (rc != 0) {
    if (rc == e4overflow && error.empty())
      return table_->fail(rc, "value does not fit field " + name() + " of " + table_->path());
    return table_->fail(rc, error.empty() ? "value is not valid for field " + name() : error);
  }
  if (const FieldInfo* flags = table_->nullFlags(); flags && info().nullable())
    fieldcodec::setNullBit(*flags, info().nullBit, false, table_->buffer_.data());
  table_->changed_ = true;
  return 0;
}

std::string Field::text() const {
  std::string out;
  if (info().isMemo()) {
    memoText(out);
    return out;
  }
  fieldcodec::text(info(), target(), table_->codePage(), out);
  return out;
}

double Field::number() const {
  return info().isMemo() ? 0.0 : fieldcodec::number(info(), target());
}

// The type test matters because the codec would read eight characters of date text from a field of
// another type, whatever its width.
std::int32_t Field::julian() const {
  return dateType(type()) ? fieldcodec::julian(info(), target()) : 0;
}

std::int32_t Field::millis() const {
  return fieldcodec::millis(info(), target());
}

bool Field::truth() const {
  return type() == 'L' && fieldcodec::truth(target());
}

std::u16string Field::wide() const {
  if (type() == 'W') return fieldcodec::wide(info(), target());
  return codepage::toUtf16(text(), table_->codePage());
}

bool Field::isNull() const {
  const FieldInfo* flags = table_->nullFlags();
  return flags && info().nullable() &&
         fieldcodec::nullBit(*flags, info().nullBit, table_->buffer_.data());
}

Value Field::value() const {
  return table_->fieldValue(index_);
}

int Field::assign(std::string_view text) {
  if (info().isMemo()) return assignMemo(text);
  std::string error;
  int rc = fieldcodec::putText(info(), text, table_->codePage(), target(), error);
  return changedBy(rc, error);
}

// Dates take the number as a julian day and drop the fraction, so 2460000.7 stores day 2460000.
// Kinds with no numeric form get the shortest text that reads back as v, such as "0.1".
int Field::assignNumber(double v) {
  if (numericType(type())) return changedBy(fieldcodec::putNumber(info(), v, target()), {});
  if (dateType(type())) return assignDate(static_cast<std::int32_t>(v));
  if (type() == 'L') return assignLogical(v != 0);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return assign(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

int Field::assignDate(std::int32_t julianDay) {
  return assignDateTime(julianDay, 0);
}

int Field::assignDateTime(std::int32_t julianDay, std::int32_t ms) {
  if (!dateType(type())) return table_->fail(e4parm, "field " + name() + " is not a date");
  fieldcodec::putDate(info(), julianDay, ms, target());
  return changedBy(0, {});
}

int Field::assignLogical(bool b) {
  if (type() != 'L') return assign(b ? "T" : "F");
  fieldcodec::putLogical(b, target());
  return changedBy(0, {});
}

int Field::assignWide(std::u16string_view text) {
  if (type() != 'W') return assign(codepage::fromUtf16(text, table_->codePage()));
  fieldcodec::putWide(info(), text, target());
  return changedBy(0, {});
}

int Field::assignNull() {
  const FieldInfo* flags = table_->nullFlags();
  if (!flags || !info().nullable()) return e4null;
  // Text still waiting in the slot would otherwise win over the blanked pointer in memoText.
  if (info().isMemo()) table_->pendingMemo_[static_cast<std::size_t>(index_)].reset();
  fieldcodec::blank(info(), target());
  // Set directly after blanking; going through changedBy would clear the mark again.
  fieldcodec::setNullBit(*flags, info().nullBit, true, table_->buffer_.data());
  table_->changed_ = true;
  return 0;
}

int Field::blank() {
  if (info().isMemo()) table_->pendingMemo_[static_cast<std::size_t>(index_)].reset();
  fieldcodec::blank(info(), target());
  return changedBy(0, {});
}

// The order of the tests matters: null first, then memos, then an exact byte copy, and conversions
// last.
int Field::assignField(const Field& from) {
  if (from.isNull()) return info().nullable() ? assignNull() : blank();
  const char dt = type();
  const char st = from.type();
  // Must come before the byte copy, since the bytes of a memo field are a pointer that has meaning
  // just for its own table.
  if (info().isMemo() || from.info().isMemo()) {
    std::string t = from.text();
    return info().isMemo() ? assignMemo(t) : assign(t);
  }
  // Same type and shape: copying the bytes avoids a decode and a second rounding.
  if (dt == st && length() == from.length() && decimals() == from.decimals()) {
    std::string_view b = from.bytes();
    std::copy(b.begin(), b.end(), target());
    return changedBy(0, {});
  }
  // The target's own width and places apply, so 12.345 going into two decimals is stored as 12.35,
  // and a number too wide is refused.
  if (numericType(dt) && numericType(st)) return assignNumber(from.number());
  if (dateType(dt) && dateType(st)) return assignDateTime(from.julian(), from.millis());
  if (dt == 'W' && st == 'W') return assignWide(from.wide());
  // assignWide turns the text into the code page when the target is not wide.
  if (st == 'W') return assignWide(from.wide());
  std::string t = from.text();
  // Numbers go into text fields left-aligned, without their padding.
  if (numericType(st)) t.erase(0, std::min(t.size(), t.find_first_not_of(' ')));
  return assign(t);
}

int Field::memoText(std::string& out) const {
  out.clear();
  if (!info().isMemo()) {
    out = text();
    return 0;
  }
  const auto& pending = table_->pendingMemo_[static_cast<std::size_t>(index_)];
  // An empty string in the slot still counts as pending: it means the memo was set to nothing, not
  // that the file should be read.
  if (pending) {
    out = *pending;
    return 0;
  }
  std::uint32_t block = 0;
  if (!fieldcodec::memoBlock(info(), target(), block))
    return table_->fail(e4memoCorrupt, "damaged memo pointer in field " + name() + " of record " +
                                           std::to_string(table_->recno_) + " of " +
                                           table_->path());
  return table_->readMemo(block, out);
}

long Field::memoLength() const {
  if (!info().isMemo()) return length();
  const auto& pending = table_->pendingMemo_[static_cast<std::size_t>(index_)];
  if (pending) return static_cast<long>(pending->size());
  std::uint32_t block = 0;
  if (!fieldcodec::memoBlock(info(), target(), block))
    return table_->fail(e4memoCorrupt,
                        "damaged memo pointer in field " + name() + " of " + table_->path());
  // Tested before the memo file is needed, so an empty memo has length 0 even when no file is
  // open.
  if (block == 0) return 0;
  if (!table_->memo_) return table_->fail(e4memoCorrupt, "table has no memo file");
  std::uint32_t len = 0;
  std::string error;
  if (int rc = table_->memo_->length(block, len, error); rc != 0) return table_->fail(rc, error);
  return static_cast<long>(len);
}

// The pointer in the record stays as it is; the text just replaces whatever was waiting in the
// slot.
int Field::assignMemo(std::string_view text) {
  if (!info().isMemo()) return assign(text);
  table_->pendingMemo_[static_cast<std::size_t>(index_)] = std::string(text);
  return changedBy(0, {});
}

}  // namespace xb
