// The table component's rows: the buffers, the reading and writing of field
// values in the raw record image, and new rows.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "dataset/DatabaseError.h"
#include "xbase/CodePage.h"
#include "xbase/Date.h"
#include "xbase/FieldCodec.h"
#include "xbase/Table.h"

namespace data {

namespace {

using ds::DataSetState;
using ds::FieldType;
using ds::FieldValue;

std::string utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

[[noreturn]] void invalidValue(const ds::Field& f) {
  ds::databaseError(
      ds::formatMessage("Invalid value for field '%s'", utf8(f.DisplayName()).c_str()));
}

// These columns hold bytes, not text. Reading and writing take the binary path when the index
// format is 1 as well; otherwise the column is handled as text.
bool isBinaryColumn(char type) {
  return type == 'B' || type == 'I' || type == 'T' || type == 'Y';
}

// A stored number of up to fourteen digits and four decimals ("  -12.50")
// as the dataset's text of its value writes it ("-12.5"), straight from its
// bytes; false for any other, left to the value.
bool plainNumberText(std::string_view t, QString& text) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  const bool negative = !t.empty() && t.front() == '-';
  if (negative) t.remove_prefix(1);
  const std::size_t point = std::min(t.find('.'), t.size());
  std::string_view whole = t.substr(0, point);
  std::string_view fraction = point < t.size() ? t.substr(point + 1) : std::string_view();
  // Texts such as ".5", "12." and "1.23456" are refused here, and the caller then formats the
  // parsed value.
  if (whole.empty() || (point < t.size() && fraction.empty()) || fraction.size() > 4) return false;
  for (const char c : t.substr(0, point))
    if (c < '0' || c > '9') return false;
  for (const char c : fraction)
    if (c < '0' || c > '9') return false;
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // Counted after the outer zeros are gone, so "000012.5000" has three digits. With sign and point
  // the text is at most 16 characters, which the buffer holds.
  if (whole.size() + fraction.size() > 14) return false;
  char buffer[24];
  std::size_t n = 0;
  // A negative zero loses its sign: "-0.00" becomes "0".
  if (negative && (whole != "0" || !fraction.empty())) buffer[n++] = '-';
  for (const char c : whole) buffer[n++] = c;
  if (!fraction.empty()) buffer[n++] = '.';
  for (const char c : fraction) buffer[n++] = c;
  text = QString::fromLatin1(buffer, static_cast<qsizetype>(n));
  return true;
}

// A wide field's units are little-endian; its text ends before its trailing
// blanks and zero units.
char16_t wideUnit(const char* p, std::size_t i) {
  // The bytes are made unsigned first, since a signed one above 127 would fill the upper half with
  // ones. E9 00 gives U+00E9.
  return static_cast<char16_t>(static_cast<unsigned char>(p[2 * i]) |
                               static_cast<unsigned char>(p[2 * i + 1]) << 8);
}

std::size_t wideLength(const char* p, int width) {
  // The comparison also drops control units below the blank. A field of 10 bytes with "AB" and
  // three blanks has length 2, and the last byte of an odd width is ignored.
  std::size_t units = static_cast<std::size_t>(width) / 2;
  while (units > 0 && wideUnit(p, units - 1) <= u' ') --units;
  return units;
}

}  // namespace

// Buffers ------------------------------------------------------------------------

std::unique_ptr<ds::RecordBuffer> TCB4Table::AllocRecordBuffer() {
  // The image has the full record size from the start, so field offsets can be used in it at once.
  // There is one memo slot for each entry of blobFields_, which blobIndex selects.
  auto row = std::make_unique<CB4Row>();
  row->image.assign(static_cast<std::size_t>(recordSize_), ' ');
  row->blobs.resize(blobFields_.size());
  return row;
}

// A bookmark is the four bytes of the record number in memory order, the form recnoOf reads back.
// A new row gives -1.
void TCB4Table::GetBookmarkData(const ds::RecordBuffer& buffer, ds::Bookmark& bookmark) {
  const auto& row = static_cast<const CB4Row&>(buffer);
  bookmark.assign(reinterpret_cast<const char*>(&row.bookmark), sizeof row.bookmark);
}

void TCB4Table::SetBookmarkData(ds::RecordBuffer& buffer, const ds::Bookmark& bookmark) {
  auto& row = static_cast<CB4Row&>(buffer);
  // A bookmark of another size is ignored and the row keeps its own.
  if (bookmark.size() == sizeof row.bookmark)
    std::memcpy(&row.bookmark, bookmark.data(), sizeof row.bookmark);
}

ds::BookmarkFlag TCB4Table::GetBookmarkFlag(const ds::RecordBuffer& buffer) {
  return static_cast<const CB4Row&>(buffer).flag;
}

void TCB4Table::SetBookmarkFlag(ds::RecordBuffer& buffer, ds::BookmarkFlag flag) {
  static_cast<CB4Row&>(buffer).flag = flag;
}

// Null means that there is no row to read, as when browsing an empty table. The SetKey and Filter
// states also end here with null, because their bytes are not in a row; ActiveRecordBuffer serves
// them.
CB4Row* TCB4Table::ActiveRow() {
  switch (State()) {
    case DataSetState::Browse:
    case DataSetState::BlockRead:
      return IsEmpty() ? nullptr : static_cast<CB4Row*>(ActiveBuffer());
    case DataSetState::Edit:
    case DataSetState::Insert:
      return static_cast<CB4Row*>(ActiveBuffer());
    case DataSetState::CalcFields:
      return static_cast<CB4Row*>(CalcBuffer());
    default:
      return nullptr;
  }
}

// Decides which bytes the fields read and write in the present state: the key buffer being edited,
// the image under the filter, or the active row. Callers must be ready for null.
char* TCB4Table::ActiveRecordBuffer() {
  switch (State()) {
    case DataSetState::SetKey:
      return keyBuffers_[currentKey_].image.data();
    case DataSetState::Filter:
      // The constness is dropped because seekLocate points filterImage_ at its own temporary image
      // and fills it through the fields.
      return const_cast<char*>(filterImage_);
    default: {
      CB4Row* row = ActiveRow();
      return row ? row->image.data() : nullptr;
    }
  }
}

// Refuses when the table is empty or the row is a new one, which has no stored record. The bytes
// come from the engine after it has been moved to the row, so unsaved edits in the buffer are not
// in them.
bool TCB4Table::GetCurrentRecord(std::string& image) {
  if (IsEmpty() || GetBookmarkFlag(*ActiveBuffer()) != ds::BookmarkFlag::Current) return false;
  UpdateCursorPos();
  image.assign(d4record(handle_), static_cast<std::size_t>(recordSize_));
  return true;
}

// New rows -------------------------------------------------------------------------

void TCB4Table::initImage(std::string& image) {
  // Made once while the table is open: a key or a new row starts from it.
  if (blankImage_.size() == static_cast<std::size_t>(recordSize_)) {
    image = blankImage_;
    return;
  }
  // Blanks suit the text columns; the loop then gives each column the empty form of its own kind.
  image.assign(static_cast<std::size_t>(recordSize_), ' ');
  const xb::Table& t = *handle_->table;
  for (int i = 0; i < t.fieldCount(); ++i) {
    const xb::FieldInfo& f = t.fieldInfo(i);
    xb::fieldcodec::blank(f, image.data() + f.offset);  // zero bytes for the binary kinds
  }
  if (const xb::FieldInfo* flags = t.nullFlags()) {
    // The null bits are cleared together before some are set, since the blanks written above would
    // read as set bits. Binary columns that may be null start as null, because their zero bytes
    // would otherwise read as the value 0.
    std::memset(image.data() + flags->offset, 0, static_cast<std::size_t>(flags->width));
    for (int i = 0; i < t.fieldCount(); ++i) {
      const xb::FieldInfo& f = t.fieldInfo(i);
      if (isBinaryColumn(f.type) && f.nullable())
        xb::fieldcodec::setNullBit(*flags, f.nullBit, true, image.data());
    }
  }
  blankImage_ = image;
}

// The number -1 marks the row as not stored: GoToRecordNo takes it to the append record instead of
// looking for it. Memo texts and calculated values of the buffer's former row are cleared as well.
void TCB4Table::InternalInitRecord(ds::RecordBuffer& buffer) {
  auto& row = static_cast<CB4Row&>(buffer);
  initImage(row.image);
  ClearCalcFields(row);
  for (auto& b : row.blobs) b = BlobEntry{};
  row.recNo = -1;
  row.updateStatus = 2;
  row.flag = ds::BookmarkFlag::Inserted;
  row.bookmark = -1;
}

void TCB4Table::InitRecord(ds::RecordBuffer& buffer) {
  InternalInitRecord(buffer);
}

// Reading ---------------------------------------------------------------------------

bool TCB4Table::GetFieldData(const ds::Field& field, FieldValue* value) {
  // Fields without a column have no bytes in the record; their values are in the row's calcValues
  // under the slot CalcSlot gives.
  if (field.FieldNo() <= 0) {
    const DataSetState s = State();
    if (s != DataSetState::Browse && s != DataSetState::Edit && s != DataSetState::Insert &&
        s != DataSetState::CalcFields)
      return false;
    CB4Row* row = ActiveRow();
    const int slot = CalcSlot(field);
    if (row == nullptr || slot < 0 || slot >= static_cast<int>(row->calcValues.size()))
      return false;
    const FieldValue& v = row->calcValues[static_cast<std::size_t>(slot)];
    // An empty variant stands for null and returns false. The value pointer may be null when the
    // caller wants to know just whether there is a value.
    if (std::holds_alternative<std::monostate>(v)) return false;
    if (value) *value = v;
    return true;
  }
  const char* image = ActiveRecordBuffer();
  if (image == nullptr) return false;
  return readValue(field, image, value);
}

// False means null. The value is written when the pointer is given and the kind has one; for a
// memo the answer tells only whether there is text. Field numbers begin at 1, so types_ is read at
// n - 1.
bool TCB4Table::readValue(const ds::Field& field, const char* image, FieldValue* value) {
  const int n = field.FieldNo();
  const char type = types_[static_cast<std::size_t>(n - 1)];
  const char* p = image + fieldOffset(n);
  const int width = fieldWidth(n);
  if (isBinaryColumn(type) && GetDatabase().IndexFormat() == 1)
    return readBinary(field, image, value);
  if (field.IsBlob()) {
    const int b = blobIndex(field);
    CB4Row* row = ActiveRow();
    // A memo that was loaded or changed is judged by its cached text, because the reference in the
    // record is not updated until the post.
    if (row && b >= 0 && row->blobs[static_cast<std::size_t>(b)].state != 0)
      return !row->blobs[static_cast<std::size_t>(b)].text.empty();
    // A reference of four bytes is a binary block number, a wider one is written in digits. Zero
    // means no memo in both forms.
    if (width == 4) {
      std::uint32_t block = 0;
      std::memcpy(&block, p, 4);
      return block != 0;
    }
    double number = 0;
    return xb::fieldcodec::parseNumber(std::string_view(p, static_cast<std::size_t>(width)),
                                       number) &&
           number != 0;
  }
  if (field.DataType() == FieldType::WideString) {
    const std::size_t units = wideLength(p, width);
    if (units == 0) return false;
    if (value) {
      std::u16string text(units, u'\0');
      for (std::size_t i = 0; i < units; ++i) text[i] = wideUnit(p, i);
      *value = std::move(text);
    }
    return true;
  }
  std::string text(TextAt(p, width));
  if (text.empty()) return false;
  switch (field.DataType()) {
    case FieldType::String:
      if (value) *value = std::move(text);
      return true;
    case FieldType::Smallint: {
      double number = 0;
      const bool ok = xb::fieldcodec::parseNumber(text, number);
      // Text that is not a number reads as 0 here, while the Float case below reads it as null. A
      // fraction is cut off.
      if (value) *value = static_cast<std::int32_t>(ok ? number : 0);
      return true;
    }
    case FieldType::Boolean:
      if (value) *value = std::strchr("TtYy", text.front()) != nullptr;
      return true;
    case FieldType::Float: {
      double number = 0;
      if (!xb::fieldcodec::parseNumber(text, number)) return false;
      if (value) *value = number;
      return true;
    }
    case FieldType::Date: {
      // Text too short for a part gives 0 for it, so an incomplete date does not read past the
      // end. "20240305" gives 2024, 3 and 5.
      auto part = [&](std::size_t at, std::size_t len) {
        double number = 0;
        if (at + len > text.size()) return 0;
        return xb::fieldcodec::parseNumber(text.substr(at, len), number) ? static_cast<int>(number)
                                                                         : 0;
      };
      const int y = part(0, 4), m = part(4, 2), d = part(6, 2);
      const std::int32_t julian = ds::julianFromDate(QDate(y, m, d));
      // A day number of 0 is a date that could not be made. It reads as null with the option set,
      // otherwise as a date value of 0.
      if (julian == 0 && HasOption(toInvalidDatesAsNull)) return false;
      if (value) *value = ds::DateValue{julian};
      return true;
    }
    default:
      if (value) *value = std::monostate{};
      return true;
  }
}

// Tells a caller where the column's bytes lie, so that it can compare them without making a value.
// Both outputs are left alone when the answer is false.
bool TCB4Table::TextColumn(const ds::Field& field, int& offset, int& width) const {
  const int n = field.FieldNo();
  if (field.dataSet() != this || n <= 0 || field.DataType() != FieldType::String ||
      types_[static_cast<std::size_t>(n - 1)] != 'C')
    return false;
  offset = fieldOffset(n);
  width = fieldWidth(n);
  return true;
}

// A field's text straight from a record image: a character field's bytes go
// into the text at once, other kinds through their value.
QString TCB4Table::textOf(const ds::Field& field, const char* image) {
  const int n = field.FieldNo();
  // Must agree with readValue followed by TextOf, because the same field may be shown either way.
  if (field.DataType() == FieldType::String &&
      !isBinaryColumn(types_[static_cast<std::size_t>(n - 1)]))
    return ds::textFromBytes(TextAt(image + fieldOffset(n), fieldWidth(n)), CodePage);
  const char type = types_[static_cast<std::size_t>(n - 1)];
  if (field.DataType() == FieldType::WideString && !isBinaryColumn(type)) {
    const char* p = image + fieldOffset(n);
    const std::size_t units = wideLength(p, fieldWidth(n));
    if (units == 0) return {};
    // The memory is left unfilled because the loop writes each of its units.
    QString text(static_cast<qsizetype>(units), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (std::size_t i = 0; i < units; ++i) out[i] = wideUnit(p, i);
    return text;
  }
  QString text;
  // The quick way handles the digits as they are stored; a text it refuses goes on to readValue
  // below.
  if (field.DataType() == FieldType::Float && (type == 'N' || type == 'F') &&
      plainNumberText(TextAt(image + fieldOffset(n), fieldWidth(n)), text))
    return text;
  FieldValue value;
  return readValue(field, image, &value) ? ds::Field::TextOf(value, CodePage) : QString();
}

QString TCB4Table::GetFieldText(const ds::Field& field) {
  // Calculated fields and memos have no text of their own in the image, so the base class fetches
  // it.
  if (field.FieldNo() <= 0 || field.IsBlob()) return TCB4DataSet::GetFieldText(field);
  const char* image = ActiveRecordBuffer();
  if (image == nullptr) return {};
  // A value that is none reads as the null text, as from the value.
  QString text = textOf(field, image);
  return text.isEmpty() ? QString() : text;
}

// Reads from bytes the caller kept, such as those ReadRecords handed out, without moving the
// dataset. The size is checked because the offsets hold just for a full record of this table.
QString TCB4Table::RecordText(const ds::Field& field, std::string_view record) {
  if (field.dataSet() != this || field.FieldNo() <= 0 ||
      record.size() != static_cast<std::size_t>(recordSize_))
    return {};
  return textOf(field, record.data());
}

bool TCB4Table::readBinary(const ds::Field& field, const char* image, FieldValue* value) {
  const xb::Table& t = *handle_->table;
  const xb::FieldInfo& f = t.fieldInfo(field.FieldNo() - 1);
  // The null bit is tested first, since the bytes of a null column still decode to a value such as
  // 0.
  if (const xb::FieldInfo* flags = t.nullFlags();
      flags && f.nullBit >= 0 && xb::fieldcodec::nullBit(*flags, f.nullBit, image))
    return false;
  const char* p = image + f.offset;
  switch (f.type) {
    case 'T': {
      const std::int32_t julian = xb::fieldcodec::julian(f, p);
      const std::int32_t ms = xb::fieldcodec::millis(f, p);
      // A day number of zero or below is an empty date-time and reads as null, whatever the
      // options say.
      if (julian <= 0) return false;
      int y = 0, m = 0, d = 0;
      xb::date::ymdFromJulian(julian, y, m, d);
      // The milliseconds of a day run from 0 to 86399999. A value outside that, or a year outside
      // 1 to 9999, is null with the option set and an error without it.
      if (y < 1 || y > 9999 || ms < 0 || ms >= 86400000) {
        if (HasOption(toInvalidDatesAsNull)) return false;
        invalidValue(field);
      }
      if (value) *value = ds::DateTimeValue{julian, ms};
      return true;
    }
    case 'I':
      if (value) *value = static_cast<std::int32_t>(xb::fieldcodec::number(f, p));
      return true;
    default:
      if (value) *value = xb::fieldcodec::number(f, p);
      return true;
  }
}

// Writing ---------------------------------------------------------------------------

void TCB4Table::SetFieldData(ds::Field& field, const FieldValue* value) {
  const DataSetState s = State();
  if (s != DataSetState::Edit && s != DataSetState::Insert && s != DataSetState::SetKey &&
      s != DataSetState::CalcFields && s != DataSetState::Filter && s != DataSetState::NewValue &&
      s != DataSetState::InternalCalc)
    ds::databaseError("Dataset not in edit or insert mode");
  // In a key buffer the fields of the index are the ones that count, so others are refused. With
  // no index fields known, any column may be set.
  if (s == DataSetState::SetKey &&
      (field.FieldNo() <= 0 ||
       (!indexFields_.empty() &&
        std::find(indexFields_.begin(), indexFields_.end(), &field) == indexFields_.end())))
    ds::databaseError(ds::formatMessage("Field '%s' is not indexed and cannot be modified",
                                        utf8(field.DisplayName()).c_str()));
  if (field.FieldNo() <= 0) {
    CB4Row* row = ActiveRow();
    const int slot = CalcSlot(field);
    if (row && slot >= 0 && slot < static_cast<int>(row->calcValues.size()))
      row->calcValues[static_cast<std::size_t>(slot)] = value ? *value : FieldValue{};
  } else {
    // Handlers that calculate fields may set calculated fields but not the stored columns of the
    // row they run on.
    if (s == DataSetState::CalcFields) ds::databaseError("Dataset not in edit or insert mode");
    // Key buffers and the filter image are not stored as records, so a read-only field may take a
    // search value there.
    if (field.ReadOnly && s != DataSetState::SetKey && s != DataSetState::Filter)
      ds::databaseError(
          ds::formatMessage("Field '%s' cannot be modified", utf8(field.DisplayName()).c_str()));
    // Validation precedes the write, so a value it rejects by throwing leaves the image as it was.
    field.Validate(value ? *value : FieldValue{});
    if (field.Kind() != ds::FieldKind::InternalCalc) {
      char* image = ActiveRecordBuffer();
      if (image == nullptr) ds::databaseError("Dataset not in edit or insert mode");
      writeValue(field, image, value);
    }
  }
  // The three states left out write to buffers that the visible row does not show, so no change is
  // reported for them.
  if (s != DataSetState::CalcFields && s != DataSetState::Filter && s != DataSetState::NewValue)
    DataEvent(ds::DataEventKind::FieldChange, &field);
}

// The column is cleared before the value goes in, so a shorter value leaves nothing of the old one
// and a null is complete at once. A value that is refused leaves the column blank.
void TCB4Table::writeValue(ds::Field& field, char* image, const FieldValue* value) {
  const int n = field.FieldNo();
  const char type = types_[static_cast<std::size_t>(n - 1)];
  if (isBinaryColumn(type) && GetDatabase().IndexFormat() == 1) {
    writeBinary(field, image, value);
    return;
  }
  const xb::FieldInfo& f = handle_->table->fieldInfo(n - 1);
  char* p = image + fieldOffset(n);
  const auto width = static_cast<std::size_t>(fieldWidth(n));
  std::memset(p, field.DataType() == FieldType::WideString ? 0 : ' ', width);
  if (value == nullptr || std::holds_alternative<std::monostate>(*value)) return;
  const FieldValue& v = *value;
  switch (field.DataType()) {
    case FieldType::String: {
      std::string bytes;
      if (const auto* s = std::get_if<std::string>(&v))
        bytes = *s;
      else if (const auto* w = std::get_if<std::u16string>(&v))
        bytes = xb::codepage::fromUtf16(*w, CodePage);
      else
        bytes = field.AsBytes();
      putText(p, width, bytes);
      break;
    }
    case FieldType::WideString: {
      std::u16string text;
      if (const auto* w = std::get_if<std::u16string>(&v))
        text = *w;
      else if (const auto* s = std::get_if<std::string>(&v))
        text = xb::codepage::toUtf16(*s, CodePage);
      xb::fieldcodec::putWide(f, text, p);
      break;
    }
    case FieldType::Smallint: {
      const std::string digits = std::to_string(std::lround(ds::Field::NumberOf(v)));
      // A number that does not fit is refused: cutting it would store another number.
      if (digits.size() > width) invalidValue(field);
      // Numbers stand at the right of the column: 42 at width 5 is stored as three blanks and
      // "42".
      std::memcpy(p + width - digits.size(), digits.data(), digits.size());
      break;
    }
    case FieldType::Boolean: {
      const bool* b = std::get_if<bool>(&v);
      *p = (b ? *b : ds::Field::NumberOf(v) != 0) ? 'T' : 'F';
      break;
    }
    case FieldType::Float:
    case FieldType::Currency: {
      const double number = ds::Field::NumberOf(v);
      // The test for a finite number comes first, so infinity and NaN do not reach the formatter.
      // A nonzero answer means the number could not be written, and the column is blanked again so
      // that no partial digits stay.
      if (!std::isfinite(number) ||
          xb::fieldcodec::formatNumeric(number, static_cast<int>(width), f.decimals, p) != 0) {
        std::memset(p, ' ', width);
        invalidValue(field);
      }
      break;
    }
    case FieldType::Date: {
      std::int32_t julian = 0;
      if (const auto* d = std::get_if<ds::DateValue>(&v)) julian = d->julianDay;
      // A date-time gives its day and loses its time. A day number of 0 or below writes nothing
      // and leaves the column blank.
      if (const auto* t = std::get_if<ds::DateTimeValue>(&v)) julian = t->julianDay;
      if (julian > 0) {
        const std::string text = xb::date::textFromJulian(julian);
        std::memcpy(p, text.data(), std::min(width, text.size()));
      }
      break;
    }
    default:
      break;  // blob kinds: the memo text is written at post
  }
}

void TCB4Table::putText(char* p, std::size_t width, std::string_view bytes) {
  // Cut at a whole character: half of a double-byte one would garble the text.
  std::memcpy(p, bytes.data(), xb::codepage::safePrefixLength(bytes, width));
}

void TCB4Table::writeBinary(ds::Field& field, char* image, const FieldValue* value) {
  const xb::Table& t = *handle_->table;
  const xb::FieldInfo& f = t.fieldInfo(field.FieldNo() - 1);
  char* p = image + f.offset;
  const xb::FieldInfo* flags = t.nullFlags();
  const bool none = value == nullptr || std::holds_alternative<std::monostate>(*value);
  xb::fieldcodec::blank(f, p);
  // The bit is written in both directions: a value must clear it, or readBinary would go on
  // reporting null.
  if (flags && f.nullBit >= 0) xb::fieldcodec::setNullBit(*flags, f.nullBit, none, image);
  if (none) {
    // A column that may not hold null: a date-time is blanked, others refuse.
    if ((flags == nullptr || f.nullBit < 0) && f.type != 'T') invalidValue(field);
    return;
  }
  const FieldValue& v = *value;
  if (f.type == 'T') {
    // A value that is neither a date nor a date-time leaves both parts at 0; a plain date has a
    // time of midnight.
    std::int32_t julian = 0, ms = 0;
    if (const auto* t2 = std::get_if<ds::DateTimeValue>(&v)) {
      julian = t2->julianDay;
      ms = t2->millis;
    } else if (const auto* d = std::get_if<ds::DateValue>(&v)) {
      julian = d->julianDay;
    }
    xb::fieldcodec::putDate(f, julian, ms, p);
    return;
  }
  double number = ds::Field::NumberOf(v);
  // Currency keeps four decimals, so the rounding is done beforehand: 12.34567 times 10000 is
  // 123456.7, which rounds to 123457 and gives 12.3457.
  if (f.type == 'Y') number = std::round(number * 10000.0) / 10000.0;
  if (xb::fieldcodec::putNumber(f, number, p) != 0) {
    // A number the column cannot hold is removed again before the error goes out, so no
    // half-written bytes remain.
    xb::fieldcodec::blank(f, p);
    invalidValue(field);
  }
}

}  // namespace data
