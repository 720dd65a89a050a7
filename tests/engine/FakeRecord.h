/*
 * Keeps a single record in memory, so expressions can be evaluated without a table. A test chains
 * field() calls first, then setters that look the field up by name, and at() for the record number
 * and deletion flag; the code under test reads the result through the RecordSource overrides.
 * FixedClock supplies a constant date and time, and show() turns a resulting value into text to
 * compare.
 */
#pragma once
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Date.h"
#include "xbase/ExprClock.h"
#include "xbase/RecordSource.h"

// A record source with fields declared in the test and values set per
// field, giving values as a table does: C padded to its width with blanks,
// W as UTF-16LE bytes padded with blank code units, D with text and julian.
class FakeRecord : public xb::RecordSource {
 public:
  explicit FakeRecord(xb::CodePageId cp = xb::CodePageId::Cp950) : cp_(cp) {}

  // Adds to fields_ and values_ together, because one index serves both. A name declared twice
  // gets two entries, but lookup by name finds just the first.
  FakeRecord& field(std::string name, char type, int width, int decimals = 0) {
    xb::FieldInfo f;
    f.name = std::move(name);
    f.type = type;
    f.width = width;
    f.decimals = decimals;
    fields_.push_back(f);
    values_.push_back(blank(f));
    return *this;
  }

  // Cuts or pads to the declared width: with width 4, "ABCDE" is stored as "ABCD" and "AB" as "AB"
  // plus two blanks.
  FakeRecord& setC(std::string_view name, std::string_view bytes) {
    const int i = require(name);
    std::string padded(bytes.substr(0, fields_[i].width));
    padded.resize(fields_[i].width, ' ');
    values_[i] = xb::Value::character(padded);
    return *this;
  }
  FakeRecord& setN(std::string_view name, double n) {
    values_[require(name)] = xb::Value::numeric(n);
    return *this;
  }
  FakeRecord& setD(std::string_view name, std::string_view ccyymmdd) {
    values_[require(name)] =
        xb::Value::date(std::string(ccyymmdd), xb::date::julianFromText(ccyymmdd));
    return *this;
  }
  FakeRecord& setL(std::string_view name, bool b) {
    values_[require(name)] = xb::Value::logical(b);
    return *this;
  }
  FakeRecord& setT(std::string_view name, std::int32_t julian, std::int32_t millis) {
    values_[require(name)] = xb::Value::dateTime(julian, millis);
    return *this;
  }
  // The width counts bytes, not characters. With width 6, u"A" becomes 41 00 20 00 20 00.
  FakeRecord& setW(std::string_view name, std::u16string_view text) {
    const int i = require(name);
    std::string bytes;
    for (char16_t u : text) {
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
    while (static_cast<int>(bytes.size()) < fields_[i].width) bytes += ' ', bytes += '\0';
    // Cuts text that is too long, and also the extra byte that padding in pairs leaves when the
    // width is odd.
    bytes.resize(fields_[i].width);
    values_[i] = xb::Value::character(bytes, true);
    return *this;
  }
  // A value as given, for sources that disagree with their descriptors.
  FakeRecord& setRaw(std::string_view name, xb::Value v) {
    values_[require(name)] = std::move(v);
    return *this;
  }
  // Stored without padding or cutting, so the value's length is that of the bytes given, whatever
  // the field's width.
  FakeRecord& setMemo(std::string_view name, std::string_view bytes) {
    values_[require(name)] = xb::Value::character(std::string(bytes));
    return *this;
  }
  FakeRecord& at(std::uint32_t recno, bool deleted = false) {
    recno_ = recno;
    deleted_ = deleted;
    return *this;
  }

  int fieldCount() const override { return static_cast<int>(fields_.size()); }
  int fieldIndex(std::string_view name) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (sameName(fields_[i].name, name)) return static_cast<int>(i);
    return -1;
  }
  const xb::FieldInfo& fieldInfo(int index) const override { return fields_.at(index); }
  // Counts the read before the bounds check, so a bad index that throws is counted too. The
  // counter is mutable because this override is const.
  xb::Value fieldValue(int index) const override {
    ++reads_;
    return values_.at(index);
  }
  std::uint32_t recordNumber() const override { return recno_; }
  bool deleted() const override { return deleted_; }
  xb::CodePageId codePage() const override { return cp_; }

  int reads() const { return reads_; }

 private:
  // Ignores case byte by byte. The casts matter, since std::toupper is undefined for negative char
  // values.
  static bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(a[i])) !=
          std::toupper(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }
  // Setters go through here so that a misspelled name throws, while fieldIndex() just returns -1
  // to its caller.
  int require(std::string_view name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw std::logic_error("FakeRecord has no field " + std::string(name));
    return i;
  }
  // The value a field holds until a setter is called. It depends on the type, so an unset field
  // still gives a value of the right kind.
  static xb::Value blank(const xb::FieldInfo& f) {
    switch (f.type) {
      case 'N':
      case 'F':
      case 'I':
      case 'B':
      case 'Y':
        return xb::Value::numeric(0);
      case 'D':
        return xb::Value::date(std::string(8, ' '), 0);
      case 'L':
        return xb::Value::logical(false);
      case 'T':
        return xb::Value::dateTime(0, 0);
      case 'W': {
        std::string bytes;
        for (int k = 0; k < f.width / 2; ++k) bytes += ' ', bytes += '\0';
        return xb::Value::character(bytes, true);
      }
      case 'M':
        return xb::Value::character("");
      default:
        return xb::Value::character(std::string(f.width, ' '));
    }
  }

  xb::CodePageId cp_;
  std::vector<xb::FieldInfo> fields_;
  std::vector<xb::Value> values_;
  std::uint32_t recno_ = 1;
  bool deleted_ = false;
  mutable int reads_ = 0;
};

// A clock that stands still, for DATE() and DATETIME().
struct FixedClock : xb::ExprClock {
  std::int32_t julian = xb::date::julianFromYmd(2024, 3, 15);
  // 34200000 milliseconds after midnight.
  std::int32_t millis = ((9 * 60 + 30) * 60) * 1000;  // 09:30:00.000
  std::int32_t todayJulian() const override { return julian; }
  std::int32_t nowMillis() const override { return millis; }
};

// A value as tests compare it: C as its bytes, N in shortest form, D as
// CCYYMMDD (blanks when empty), L as .T./.F., T as "CCYYMMDD hh:mm:ss.mmm".
inline std::string show(const xb::Value& v) {
  switch (v.type) {
    case xb::Value::Type::Character:
      return v.text;
    case xb::Value::Type::Numeric: {
      char buf[64];
      // Without a precision, to_chars writes the shortest text that reads back as the same double:
      // 2.0 gives "2" and 0.1 gives "0.1".
      auto r = std::to_chars(buf, buf + sizeof buf, v.number);
      return std::string(buf, r.ptr);
    }
    case xb::Value::Type::Date:
      return v.text;
    case xb::Value::Type::Logical:
      return v.truth ? ".T." : ".F.";
    default: {
      // Julian day zero marks an empty date and time, as blank() stores it for T; the milliseconds
      // are then ignored.
      if (v.julian == 0) return "blank";
      char buf[32];
      const int ms = v.millis;
      // For 34200000 ms: 9 hours, 570 minutes % 60 = 30, then 0 seconds and 0 ms, giving "
      // 09:30:00.000".
      std::snprintf(buf, sizeof buf, " %02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60,
                    ms / 1000 % 60, ms % 1000);
      return xb::date::textFromJulian(v.julian) + buf;
    }
  }
}
