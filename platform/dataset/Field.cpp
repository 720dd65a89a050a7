/*
 * Reads and writes one field's value through its dataset, converting between the native FieldValue
 * and what callers ask for. The typed readers mostly start from Value(), take the kinds they can
 * use directly and fall back to the text of AsString. The writers shape their argument for the
 * field's type, largely by fromText or fromNumber, and end in SetValue, which hands it to the
 * dataset. The field keeps no value itself, so a read asks the dataset again. Without a dataset,
 * reads give null, empty or zero results, while SetValue raises.
 */
#include "dataset/Field.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dataset/DataSet.h"
#include "dataset/DatabaseError.h"
#include "xbase/CodePage.h"

namespace ds {

namespace {

// Julian day 2440588 is 1970-01-01 for both QDate and the engine.
std::string utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

xb::CodePageId codePageOf(const Field& f) {
  return f.dataSet() ? f.dataSet()->CodePage : xb::CodePageId::Cp950;
}

// Up to four decimals and fourteen digits, the numbers a table stores,
// come out exactly as QString::number(value, 'g', 15) writes them, without
// its general conversion (the slowest part of showing a grid of amounts).
// Any other value is left to it.
bool shortDecimalText(double value, QString& text) {
  if (value == 0) {
    text = QStringLiteral("0");
    return true;
  }
  constexpr double kPowers[] = {1, 10, 100, 1000, 10000};
  constexpr double kLimit = 1e14;
  const double magnitude = std::fabs(value);
  double scaled = 0;
  int decimals = 0;
  for (; decimals < 5; ++decimals) {
    scaled = magnitude * kPowers[decimals];
    // The negated test also turns NaN away. The limit applies to the scaled number:
    // 12345678901234.5 passes at first but is past 1e14 once multiplied by 10, so it is left to
    // the general conversion. Staying below it also keeps the integer cast in range.
    if (!(scaled < kLimit)) return false;
    // Whole after one rounding: the value lies within an ulp of that
    // decimal, far closer than half a unit of the fifteenth digit.
    if (scaled == std::floor(scaled)) break;
  }
  if (decimals == 5) return false;
  auto digits = static_cast<std::uint64_t>(scaled);
  // 0.07 is whole only as 70 thousandths.
  for (; decimals > 0 && digits % 10 == 0; --decimals) digits /= 10;
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* at = end;
  // Digits are written backwards from the right end. Running on while place <= decimals supplies
  // the zeros of small values: 0.05 has digits 5 and decimals 2, so 5, 0, the point and 0 are
  // written. Fourteen digits, a point and a sign fit the 24 characters.
  for (int place = 0; digits != 0 || place <= decimals; ++place) {
    if (place == decimals && decimals > 0) *--at = '.';
    *--at = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  if (value < 0) *--at = '-';
  text = QString::fromLatin1(at, static_cast<qsizetype>(end - at));
  return true;
}

}  // namespace

// Day 0 stands for no date, here and in julianFromDate, so an invalid date survives the trip both
// ways.
QDate dateFromJulian(std::int32_t julianDay) {
  return julianDay > 0 ? QDate::fromJulianDay(julianDay) : QDate();
}

std::int32_t julianFromDate(const QDate& date) {
  return date.isValid() ? static_cast<std::int32_t>(date.toJulianDay()) : 0;
}

// Text that does not parse counts as 0, as do null and dates; AsFloat instead raises on such text
// and gives a date's Julian day.
double Field::NumberOf(const FieldValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const auto* s = std::get_if<std::string>(&v))
    return QString::fromStdString(*s).trimmed().toDouble();
  return 0;
}

Field::Field(const QString& fieldName, FieldType dataType, int size, FieldKind kind)
    : fieldName_(fieldName), dataType_(dataType), size_(size), kind_(kind) {}

FieldValue Field::Value() const {
  FieldValue v;
  if (dataSet_ == nullptr) return v;
  if (IsBlob()) {
    // A null buffer asks only whether there is a value, so no stream is opened for a null blob.
    if (!dataSet_->GetFieldData(*this, nullptr)) return v;
    auto stream = dataSet_->CreateBlobStream(const_cast<Field&>(*this), BlobStreamMode::Read);
    if (stream) v = stream->ReadAll();
    return v;
  }
  if (!dataSet_->GetFieldData(*this, &v)) v = std::monostate{};
  return v;
}

bool Field::IsNull() const {
  if (dataSet_ == nullptr) return true;
  return !dataSet_->GetFieldData(*this, nullptr);
}

namespace {

// A byte of 0x80 or more, looked for eight bytes at a time (a grid cell's
// text is mostly short ASCII: the look cost as much as the copy).
bool hasHighByte(std::string_view bytes) {
  // The mask holds the top bit of each of eight bytes, and memcpy reads them at any alignment. For
  // 11 bytes the loop tests one word and the last three are gathered into rest.
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & kHigh) return true;
  }
  unsigned char rest = 0;
  for (; i < bytes.size(); ++i) rest |= static_cast<unsigned char>(bytes[i]);
  return (rest & 0x80) != 0;
}

}  // namespace

QString textFromBytes(std::string_view bytes, xb::CodePageId codePage) {
  if (!hasHighByte(bytes))
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Decoded in place: the text has no more units than bytes.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  // decodeInto reports the units it wrote and the text is cut to that: two double-byte characters
  // are four bytes but n = 2. On kNeedsConverter the buffer is dropped and toUtf16 decodes the
  // bytes anew.
  const std::size_t n =
      xb::codepage::decodeInto(bytes, codePage, reinterpret_cast<char16_t*>(text.data()));
  if (n == xb::codepage::kNeedsConverter)
    return QString::fromStdU16String(xb::codepage::toUtf16(bytes, codePage));
  text.truncate(static_cast<qsizetype>(n));
  return text;
}

QString Field::AsString() const {
  return dataSet_ ? dataSet_->GetFieldText(*this) : QString();
}

QString Field::TextOf(const FieldValue& v, xb::CodePageId codePage) {
  if (const auto* s = std::get_if<std::string>(&v)) return textFromBytes(*s, codePage);
  if (const auto* w = std::get_if<std::u16string>(&v)) return QString::fromStdU16String(*w);
  if (const auto* i = std::get_if<std::int32_t>(&v)) return QString::number(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    QString text;
    return shortDecimalText(*d, text) ? text : QString::number(*d, 'g', 15);
  }
  if (const auto* b = std::get_if<bool>(&v))
    return *b ? QStringLiteral("True") : QStringLiteral("False");
  if (const auto* dt = std::get_if<DateValue>(&v))
    return dateFromJulian(dt->julianDay).toString(Qt::ISODate);
  if (const auto* t = std::get_if<DateTimeValue>(&v)) {
    const QDateTime x(dateFromJulian(t->julianDay), QTime::fromMSecsSinceStartOfDay(t->millis));
    return x.toString(Qt::ISODateWithMs);
  }
  return {};
}

// Stored string bytes come back unchanged, without a trip through Unicode that could alter bytes
// the code page can't map. Other kinds are encoded from their text.
std::string Field::AsBytes() const {
  const FieldValue v = Value();
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return xb::codepage::fromUtf16(AsString().toStdU16String(), codePageOf(*this));
}

std::int32_t Field::AsInteger() const {
  const FieldValue v = Value();
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  // lround takes halves away from zero: 2.5 reads as 3 and -2.5 as -3.
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int32_t>(std::lround(*d));
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (std::holds_alternative<std::monostate>(v)) return 0;
  // Null has left above with 0, but an empty or blank text gets this far, fails to parse and
  // raises.
  const QString text = AsString().trimmed();
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok) databaseError(formatMessage("'%s' is not a valid integer value", utf8(text).c_str()));
  return n;
}

double Field::AsFloat() const {
  const FieldValue v = Value();
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const auto* dt = std::get_if<DateValue>(&v)) return dt->julianDay;
  if (std::holds_alternative<std::monostate>(v)) return 0;
  const QString text = AsString().trimmed();
  bool ok = false;
  const double n = text.toDouble(&ok);
  if (!ok)
    databaseError(formatMessage("'%s' is not a valid floating point value", utf8(text).c_str()));
  return n;
}

bool Field::AsBoolean() const {
  const FieldValue v = Value();
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i != 0;
  if (const auto* d = std::get_if<double>(&v)) return *d != 0;
  // Only the first letter decides, so "Yes" and "true" are true, while "1" and empty text are
  // false. Storing is stricter: fromText accepts a fixed set of words.
  const QString t = AsString().trimmed().toUpper();
  return t.startsWith(u'T') || t.startsWith(u'Y');
}

QDate Field::AsDate() const {
  const FieldValue v = Value();
  if (const auto* d = std::get_if<DateValue>(&v)) return dateFromJulian(d->julianDay);
  if (const auto* t = std::get_if<DateTimeValue>(&v)) return dateFromJulian(t->julianDay);
  const QString text = AsString().trimmed();
  QDate d = QDate::fromString(text, Qt::ISODate);
  return d.isValid() ? d : QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

QDateTime Field::AsDateTime() const {
  const FieldValue v = Value();
  if (const auto* t = std::get_if<DateTimeValue>(&v))
    return QDateTime(dateFromJulian(t->julianDay), QTime::fromMSecsSinceStartOfDay(t->millis));
  const QDate d = AsDate();
  return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QVariant Field::AsVariant() const {
  const FieldValue v = Value();
  if (std::holds_alternative<std::monostate>(v)) return {};
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (std::holds_alternative<DateValue>(v)) return AsDate();
  if (std::holds_alternative<DateTimeValue>(v)) return AsDateTime();
  return AsString();
}

// Writing ----------------------------------------------------------------------

void Field::SetValue(const FieldValue& value) {
  if (dataSet_ == nullptr) databaseError("Cannot perform this operation on a closed dataset");
  if (IsBlob()) {
    // Blobs bypass SetFieldData. Only a string is written; for null, as from Clear, the stream is
    // still opened for writing but given nothing.
    auto stream = dataSet_->CreateBlobStream(*this, BlobStreamMode::Write);
    if (!stream) return;
    if (const auto* s = std::get_if<std::string>(&value)) stream->WriteAll(*s);
    return;
  }
  if (std::holds_alternative<std::monostate>(value)) {
    // A null pointer, not a pointer to monostate, tells the dataset to store null.
    dataSet_->SetFieldData(*this, nullptr);
    return;
  }
  dataSet_->SetFieldData(*this, &value);
}

// Shapes a number for the field's type: 2.5 becomes 3 in an Integer field, true in a Boolean one,
// the text 2.5 in a String one, and Julian day 2 in a Date one, its fraction dropped. Types not
// named here keep the double.
FieldValue Field::fromNumber(double value) const {
  switch (dataType_) {
    case FieldType::Smallint:
    case FieldType::Integer:
      return static_cast<std::int32_t>(std::lround(value));
    case FieldType::Boolean:
      return value != 0;
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
      return fromText(QString::number(value, 'g', 15));
    case FieldType::Date:
      return DateValue{static_cast<std::int32_t>(value)};
    default:
      return value;
  }
}

// Shapes text for the field's type, or raises before anything is stored. Text and blob types keep
// surrounding blanks; numbers, booleans and dates parse the trimmed copy, and for them blank text
// becomes null.
FieldValue Field::fromText(const QString& text) const {
  const QString t = text.trimmed();
  switch (dataType_) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::TypedBinary:
    case FieldType::DBaseOle:
      return xb::codepage::fromUtf16(text.toStdU16String(), codePageOf(*this));
    case FieldType::WideString:
      return text.toStdU16String();
    case FieldType::Smallint:
    case FieldType::Integer: {
      if (t.isEmpty()) return {};
      bool ok = false;
      const int n = t.toInt(&ok);
      if (!ok) databaseError(formatMessage("'%s' is not a valid integer value", utf8(t).c_str()));
      return static_cast<std::int32_t>(n);
    }
    case FieldType::Float:
    case FieldType::Currency: {
      if (t.isEmpty()) return {};
      bool ok = false;
      const double n = t.toDouble(&ok);
      if (!ok)
        databaseError(formatMessage("'%s' is not a valid floating point value", utf8(t).c_str()));
      return n;
    }
    case FieldType::Boolean: {
      if (t.isEmpty()) return {};
      const QString u = t.toUpper();
      if (u == u"T" || u == u"TRUE" || u == u"Y" || u == u"YES") return true;
      if (u == u"F" || u == u"FALSE" || u == u"N" || u == u"NO") return false;
      // databaseError does not return, so control can't run on into the date case.
      databaseError(formatMessage("'%s' is not a valid boolean value", utf8(t).c_str()));
    }
    case FieldType::Date:
    case FieldType::DateTime: {
      if (t.isEmpty()) return {};
      // A date alone is read without a date-time: that one consults the
      // local time zone (a look at the zone file) for every value.
      QDate day = QDate::fromString(t, Qt::ISODate);
      if (!day.isValid()) day = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
      if (day.isValid() && dataType_ == FieldType::Date) return DateValue{julianFromDate(day)};
      // A Date field has left by now if a day was found. A DateTime field tries the whole text
      // first, so that a time isn't lost, and falls back to midnight: 20240131 gives that day with
      // 0 milliseconds.
      QDateTime x = QDateTime::fromString(t, Qt::ISODateWithMs);
      if (!x.isValid() && day.isValid()) x = QDateTime(day, QTime(0, 0));
      if (!x.isValid()) databaseError(formatMessage("'%s' is not a valid date", utf8(t).c_str()));
      if (dataType_ == FieldType::Date) return DateValue{julianFromDate(x.date())};
      return DateTimeValue{julianFromDate(x.date()), x.time().msecsSinceStartOfDay()};
    }
    case FieldType::Unknown:
      break;
  }
  return {};
}

void Field::SetAsString(const QString& text) {
  SetValue(fromText(text));
}

// OnSetText replaces the store altogether: unless the handler sets a value, none is stored.
void Field::SetText(const QString& text) {
  if (OnSetText)
    OnSetText(*this, text);
  else
    SetAsString(text);
}

void Field::SetAsBytes(const std::string& bytes) {
  if (dataType_ == FieldType::String || IsBlob())
    SetValue(bytes);
  else
    SetAsString(textFromBytes(bytes, codePageOf(*this)));
}

void Field::SetAsInteger(std::int32_t value) {
  SetValue(fromNumber(value));
}

void Field::SetAsFloat(double value) {
  SetValue(fromNumber(value));
}

// T and F read back through AsBoolean, which looks at the first letter; numeric fields get 1 or 0,
// which it compares with zero.
void Field::SetAsBoolean(bool value) {
  if (IsStringKind() || IsBlob())
    SetAsString(value ? QStringLiteral("T") : QStringLiteral("F"));
  else if (dataType_ == FieldType::Boolean)
    SetValue(value);
  else
    SetValue(fromNumber(value ? 1 : 0));
}

// An invalid date clears the field. Types without a date kind get yyyyMMdd text, a form AsDate
// accepts; an Integer field parses it, so 31 January 2024 is stored as the number 20240131, not as
// a Julian day.
void Field::SetAsDate(const QDate& date) {
  if (!date.isValid()) {
    Clear();
    return;
  }
  if (dataType_ == FieldType::DateTime)
    SetValue(DateTimeValue{julianFromDate(date), 0});
  else if (dataType_ == FieldType::Date)
    SetValue(DateValue{julianFromDate(date)});
  else
    SetAsString(date.toString(QStringLiteral("yyyyMMdd")));
}

void Field::SetAsDateTime(const QDateTime& dateTime) {
  if (!dateTime.isValid()) {
    Clear();
    return;
  }
  if (dataType_ == FieldType::DateTime)
    SetValue(
        DateTimeValue{julianFromDate(dateTime.date()), dateTime.time().msecsSinceStartOfDay()});
  else
    SetAsDate(dateTime.date());
}

void Field::SetAsVariant(const QVariant& value) {
  if (value.isNull() || !value.isValid()) {
    Clear();
    return;
  }
  switch (value.typeId()) {
    case QMetaType::Bool:
      SetAsBoolean(value.toBool());
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
      SetValue(fromNumber(static_cast<double>(value.toLongLong())));
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      SetAsFloat(value.toDouble());
      break;
    case QMetaType::QDate:
      SetAsDate(value.toDate());
      break;
    case QMetaType::QDateTime:
      SetAsDateTime(value.toDateTime());
      break;
    case QMetaType::QByteArray:
      SetAsBytes(value.toByteArray().toStdString());
      break;
    default:
      SetAsString(value.toString());
      break;
  }
}

void Field::Clear() {
  SetValue(FieldValue{});
}

// validating_ stops recursion: if the handler causes this field to be validated again, the inner
// call returns at once.
void Field::Validate(const FieldValue& value) {
  if (!OnValidate || validating_) return;
  validating_ = true;
  // The handler may refuse by throwing, so a destructor lowers the flag; left raised, it would
  // make later calls skip validation.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{validating_};
  OnValidate(*this, value);
}

void Field::Change() {
  if (OnChange) OnChange(*this);
}

}  // namespace ds
