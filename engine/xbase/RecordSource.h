#pragma once
#include <cstdint>
#include <string_view>

#include "xbase/CodePage.h"
#include "xbase/FieldInfo.h"
#include "xbase/Value.h"

namespace xb {

// What an expression needs of the record it is evaluated against. The table
// implements it; tests may use a fake.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual int fieldCount() const = 0;
  // Index of the field, case-insensitive; -1 when there is none.
  virtual int fieldIndex(std::string_view name) const = 0;
  virtual const FieldInfo& fieldInfo(int index) const = 0;
  // The field of the current record buffer as a typed value: C as its bytes
  // (full width), N/F/I/B/Y as numbers, D as date, L as logical, T as
  // date-time, W as its raw UTF-16LE bytes (wide), M/G/P as the memo bytes.
  virtual Value fieldValue(int index) const = 0;
  virtual std::uint32_t recordNumber() const = 0;
  virtual bool deleted() const = 0;
  virtual CodePageId codePage() const = 0;
  // The record's bytes as stored, when the source has them; empty otherwise.
  virtual std::string_view image() const { return {}; }
};

}  // namespace xb
