#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/FieldInfo.h"
#include "xbase/Value.h"

namespace xb {

class Table;

// One field of an open table, working on the table's current record buffer.
// Reads never touch the file except for memo text; assignments change the
// buffer and mark it changed (it reaches the file on write, append, or when
// the table moves off the record).
//
// Errors (a value of the wrong kind, a number too wide for its field, a
// damaged memo) are reported through the engine and answered with the
// negative code. Assigning null to a field that is not nullable answers
// e4null without a report: callers test for it and blank the field instead.
class Field {
 public:
  Field(Table& table, int index) : table_(&table), index_(index) {}

  const FieldInfo& info() const;
  const std::string& name() const { return info().name; }
  char type() const { return info().type; }
  int length() const { return info().width; }
  int decimals() const { return info().decimals; }
  int index() const { return index_; }
  Table& table() const { return *table_; }

  // The stored bytes in the record buffer (memo fields: the pointer).
  std::string_view bytes() const;
  // The value as text (see fieldcodec::text); memo fields give their text.
  std::string text() const;
  double number() const;
  std::int32_t julian() const;  // D and T; 0 when blank
  std::int32_t millis() const;  // T
  bool truth() const;
  std::u16string wide() const;  // W
  bool isNull() const;
  // The typed value that expressions see (null marked in Value::isNull).
  Value value() const;

  int assign(std::string_view text);
  // Converts between kinds: numbers to numbers, dates to dates, wide text to
  // and from code-page text, anything else through its text.
  int assignField(const Field& from);
  int assignNumber(double v);
  int assignDate(std::int32_t julianDay);
  int assignDateTime(std::int32_t julianDay, std::int32_t ms);
  int assignLogical(bool b);
  int assignWide(std::u16string_view text);
  int assignNull();
  int blank();

  // Memo fields. The text is written to the memo file when the record is.
  int memoText(std::string& out) const;
  // Length in bytes, or a negative error code.
  long memoLength() const;
  int assignMemo(std::string_view text);

 private:
  char* target() const;
  int changedBy(int rc, const std::string& error) const;

  Table* table_;
  int index_;
};

}  // namespace xb
