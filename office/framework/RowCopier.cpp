/*
 * Matches the fields of two datasets once, then carries the source's current row over each time it
 * is asked. The constructor picks a way for each pair of fields. Posting at once (AppendRow) and
 * filling values for later (FillValues, then AppendValues) share convert, which tries the table
 * record's bytes first and turns to converted for the field's native value. The pairs hold plain
 * pointers to fields of both datasets, so those fields must outlive the copier. Nothing here moves
 * the source.
 */
#include "framework/RowCopier.h"

#include <cmath>

#include "xbase/CodePage.h"

namespace framework {

namespace {

bool isDateType(ds::FieldType t) {
  return t == ds::FieldType::Date || t == ds::FieldType::DateTime;
}

}  // namespace

// A source that is no TCB4Table leaves table_ null; its pairs then keep offset -1 and are read
// through their fields.
RowCopier::RowCopier(ds::DataSet& source, ds::DataSet& target)
    : table_(dynamic_cast<data::TCB4Table*>(&source)),
      target_(target),
      fromPage_(source.CodePage),
      toPage_(target.CodePage) {
  for (int i = 0; i < target.FieldCount(); ++i) {
    ds::Field& to = target.Fields(i);
    const ds::Field* from = source.FindField(to.FieldName());
    if (to.Kind() != ds::FieldKind::Data || from == nullptr || from->Kind() != ds::FieldKind::Data)
      continue;
    const ds::FieldType t = to.DataType();
    // Setter stands unless a direct way is found. A number going into a text field enters the
    // number branch, fails its inner test and stays Setter, which makes Direct() false.
    Way way = Way::Setter;
    if (isDateType(from->DataType())) {
      if (isDateType(t) || to.IsStringKind()) way = Way::Date;
    } else if (ds::isNumberType(from->DataType())) {
      if (ds::isNumberType(t)) way = Way::Number;
    } else if (to.IsStringKind()) {
      way = Way::Text;
    }
    Pair& pair = pairs_.emplace_back(Pair{from, &to, way});
    if (way == Way::Text && table_ != nullptr) table_->TextColumn(*from, pair.offset, pair.width);
  }
}

bool RowCopier::Direct() const {
  for (const Pair& p : pairs_)
    if (p.way == Way::Setter) return false;
  return true;
}

void RowCopier::AppendRow() {
  const char* image = sourceImage();
  appendWith([this, image](const Pair& p) {
    // Setter pairs must branch off here: converted has no value for them and would give an empty
    // one.
    if (p.way == Way::Setter)
      setThroughField(p);
    else {
      ds::FieldValue v;
      convert(p, image, v);
      p.to->SetValue(v);
    }
  });
}

void RowCopier::AppendValues(const std::vector<ds::FieldValue>& values) {
  // The place is not checked, so values must reach the highest FieldNo among the matched target
  // fields.
  appendWith([&](const Pair& p) { p.to->SetValue(values[place(p)]); });
}

// An error while setting a field or posting cancels the new row before it is passed on; one from
// Append itself is passed on without a Cancel.
void RowCopier::appendWith(const std::function<void(const Pair&)>& set) {
  target_.Append();
  try {
    for (const Pair& p : pairs_) set(p);
    target_.Post();
  } catch (...) {
    target_.Cancel();
    throw;
  }
}

void RowCopier::FillValues(std::vector<ds::FieldValue>& values) const {
  const char* image = sourceImage();
  for (const Pair& p : pairs_) convert(p, image, values[place(p)]);
}

const char* RowCopier::sourceImage() const {
  return table_ != nullptr ? table_->ActiveRecordBuffer() : nullptr;
}

void RowCopier::convert(const Pair& pair, const char* image, ds::FieldValue& out) const {
  if (pair.offset >= 0 && image != nullptr) {
    const std::string_view bytes = data::TCB4Table::TextAt(image + pair.offset, pair.width);
    if (pair.to->DataType() == ds::FieldType::WideString) {
      out.emplace<std::u16string>(xb::codepage::toUtf16(bytes, fromPage_));
      return;
    }
    // Narrow text between different code pages does not return here; it falls through to
    // converted, which goes by way of UTF-16.
    if (fromPage_ == toPage_) {
      out.emplace<std::string>(bytes);
      return;
    }
  }
  out = converted(pair);
}

ds::FieldValue RowCopier::converted(const Pair& pair) const {
  const ds::FieldType t = pair.to->DataType();
  ds::FieldValue v = pair.from->Value();
  switch (pair.way) {
    case Way::Text:
      // A blank source gives an empty text, not a null one.
      if (t == ds::FieldType::WideString) {
        if (auto* s = std::get_if<std::string>(&v)) return xb::codepage::toUtf16(*s, fromPage_);
        if (auto* w = std::get_if<std::u16string>(&v)) return std::move(*w);
        if (std::holds_alternative<std::monostate>(v)) return std::u16string();
        return ds::Field::TextOf(v, fromPage_).toStdU16String();
      }
      if (auto* s = std::get_if<std::string>(&v); s && fromPage_ == toPage_) return std::move(*s);
      if (auto* w = std::get_if<std::u16string>(&v)) return xb::codepage::fromUtf16(*w, toPage_);
      if (std::holds_alternative<std::monostate>(v)) return std::string();
      return xb::codepage::fromUtf16(ds::Field::TextOf(v, fromPage_).toStdU16String(), toPage_);
    case Way::Number: {
      // A blank number goes over as 0.
      const double n = ds::Field::NumberOf(v);
      // lround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
      if (t == ds::FieldType::Smallint || t == ds::FieldType::Integer)
        return static_cast<std::int32_t>(std::lround(n));
      return n;
    }
    case Way::Date: {
      // millis stays 0 for a plain date, so a date going into a date-time field lands on midnight.
      std::int32_t day = 0, millis = 0;
      if (const auto* d = std::get_if<ds::DateValue>(&v)) {
        day = d->julianDay;
      } else if (const auto* x = std::get_if<ds::DateTimeValue>(&v)) {
        day = x->julianDay;
        millis = x->millis;
      } else if (!std::holds_alternative<std::monostate>(v)) {
        const QDateTime x = pair.from->AsDateTime();
        day = ds::julianFromDate(x.date());
        millis = x.time().msecsSinceStartOfDay();
      }
      const QDate date = ds::dateFromJulian(day);
      // A day that makes no valid date gives the empty value, for text targets too.
      if (!date.isValid()) return {};
      if (t == ds::FieldType::Date) return ds::DateValue{day};
      if (t == ds::FieldType::DateTime) return ds::DateTimeValue{day, millis};
      // Text targets get eight digits and lose the time: 5 March 2024 at 14:30 becomes 20240305.
      const QString text = date.toString(QStringLiteral("yyyyMMdd"));
      if (t == ds::FieldType::WideString) return text.toStdU16String();
      return text.toStdString();
    }
    case Way::Setter:
      break;
  }
  return {};
}

// The source's type picks the getter and the matching setter; the target field does the
// conversion.
void RowCopier::setThroughField(const Pair& pair) {
  const ds::Field& from = *pair.from;
  ds::Field& to = *pair.to;
  if (isDateType(from.DataType()))
    to.SetAsDateTime(from.AsDateTime());
  else if (ds::isNumberType(from.DataType()))
    to.SetAsFloat(from.AsFloat());
  else
    to.SetAsString(from.AsString());
}

}  // namespace framework
