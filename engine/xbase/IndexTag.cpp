/*
 * Compiles a tag's key and filter expressions and turns records and seek values into key bytes.
 * compile must succeed before keys are made: it sets the kind and length the conversions depend
 * on, then derives from the schema which record bytes matter and whether a key can be copied
 * straight from them. Records come in through keyOf, which applies the filter first; seek values
 * take the seekKeyFrom methods, which cut to the key length but do not pad character or wide keys.
 */
#include "xbase/IndexTag.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "xbase/Codes.h"
#include "xbase/Date.h"

namespace xb {

namespace {

// The result is a view into the caller's text, so it lives no longer than that; text of blanks
// alone gives an empty view.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// UTF-16LE bytes to the big-endian units of wide keys, whole units only.
std::string wideUnits(std::string_view le) {
  // With the high byte first, comparing bytes orders keys by unit value. Five bytes in give four
  // out: the odd last one has no partner.
  std::string be;
  for (std::size_t i = 0; i + 1 < le.size(); i += 2) {
    be.push_back(le[i + 1]);
    be.push_back(le[i]);
  }
  return be;
}

}  // namespace

// Both references are kept, so the file and the tree must outlive the tag.
IndexTag::IndexTag(IndexFile& file, IndexTree& tree, std::string name)
    : file_(file), tree_(tree), name_(std::move(name)) {}

IndexTag::~IndexTag() = default;

// On failure kind and length are already set, so a caller must go by the return code. A character
// or wide key of length 0 is refused too.
int IndexTag::keyShape(const Expression& key, KeyKind& kind, int& length, std::string& error) {
  switch (key.type()) {
    case 'N':
    case 'T':
      kind = KeyKind::Numeric;
      length = indexkey::kNumericLength;
      return 0;
    case 'D':
      kind = KeyKind::Date;
      length = indexkey::kNumericLength;
      return 0;
    case 'L':
      kind = KeyKind::Logical;
      length = 1;
      return 0;
    default:
      kind = key.isWide() ? KeyKind::Wide : KeyKind::Character;
      length = key.length();
      if (length >= 1 && length <= indexkey::kMaxKeyLength) return 0;
      error = "Key expression " + key.source() + " gives " + std::to_string(length) +
              " bytes; a key holds 1 to 240";
      return e4tagInfo;
  }
}

int IndexTag::compile(const RecordSource& schema, CodePageId cp, std::string_view alias,
                      std::string& error) {
  const IndexTagHeader& h = tree_.header();
  expression_ = h.keyExpr;
  filter_ = h.forExpr;
  unique_ = h.unique();
  descending_ = h.descending;
  keyLength_ = h.keyLength;
  int code = 0;
  key_ = Expression::parse(expression_, schema, cp, error, code, nullptr, alias);
  if (!key_) {
    error = "Tag " + name_ + ": " + error;
    return code;
  }
  if (!filter_.empty()) {
    for_ = Expression::parse(filter_, schema, cp, error, code, nullptr, alias);
    if (!for_) {
      error = "Tag " + name_ + " filter: " + error;
      return code;
    }
    // keyOf reads only the truth of the filter's value, so another type could not decide anything.
    if (for_->type() != 'L') {
      error = "Tag " + name_ + ": filter " + filter_ + " is not a logical expression";
      return e4tagInfo;
    }
  }
  int length = 0;
  // Only the kind is kept from this call; keys are cut and padded to the length in the tag's
  // header.
  code = keyShape(*key_, kind_, length, error);
  if (code != 0) return code;
  tree_.setKind(kind_);
  findBytesRead(schema);
  // Needs kind_ from keyShape above, as only character keys can be copied from the record.
  findKeySpans(schema);
  return 0;
}

void IndexTag::findKeySpans(const RecordSource& schema) {
  keySpans_.clear();
  keySpansEnd_ = 0;
  std::vector<int> fields;
  if (kind_ != KeyKind::Character || !key_->joinsFields(fields)) return;
  for (int f : fields) {
    // A field whose value is not its bytes (a memo's pointer, a null bit
    // kept elsewhere) leaves the key to the evaluator.
    const FieldInfo& info = schema.fieldInfo(f);
    if (info.type != 'C' || info.nullable()) {
      // One unsuitable field rules out copying for the whole key. The end offset may stay set, but
      // it is looked at only when there are spans.
      keySpans_.clear();
      return;
    }
    // Kept in the order the fields are joined, unlike bytesRead_, which is sorted: copyKey appends
    // the spans one after another.
    keySpans_.emplace_back(info.offset, info.width);
    keySpansEnd_ = std::max(keySpansEnd_, static_cast<std::size_t>(info.offset + info.width));
  }
}

// The key straight from the record's bytes: the same bytes the evaluator
// joins, cut or blank-padded to the key's length.
bool IndexTag::copyKey(std::string_view image, std::string& key) const {
  // Tested before key is touched; the caller then falls back to the evaluator.
  if (image.size() < keySpansEnd_) return false;
  const auto length = static_cast<std::size_t>(keyLength_);
  key.clear();
  for (const auto& [offset, width] : keySpans_) {
    // The cap keeps key.size() from passing length, so the subtraction cannot wrap. With a key
    // length of 12 and fields of 10 and 5 bytes, the second gives min(5, 2) = 2, and further
    // fields add nothing.
    const std::size_t n = std::min(static_cast<std::size_t>(width), length - key.size());
    key.append(image.data() + offset, n);
  }
  key.resize(length, ' ');
  return true;
}

void IndexTag::findBytesRead(const RecordSource& schema) {
  std::vector<int> fields;
  bytesKnown_ = key_->fieldsRead(fields) && (!for_ || for_->fieldsRead(fields));
  bytesRead_.clear();
  for (int f : fields) {
    if (f < 0) {
      // A negative number stands for the record's first byte, the deletion mark of a DBF record.
      bytesRead_.emplace_back(0, 1);
      continue;
    }
    // A memo's text lies in another file; a nullable field's null bit in
    // a field of its own.
    const FieldInfo& info = schema.fieldInfo(f);
    if (info.isMemo() || info.nullable()) bytesKnown_ = false;
    bytesRead_.emplace_back(info.offset, info.width);
  }
  if (!bytesKnown_) bytesRead_.clear();
  std::sort(bytesRead_.begin(), bytesRead_.end());
  // A field used by both key and filter is then compared once.
  bytesRead_.erase(std::unique(bytesRead_.begin(), bytesRead_.end()), bytesRead_.end());
}

bool IndexTag::readsSame(std::string_view before, std::string_view after) const {
  // False means only that sameness is not proven, so unknown ranges or images of different size
  // give the cautious answer.
  if (!bytesKnown_ || before.size() != after.size()) return false;
  for (const auto& [offset, n] : bytesRead_) {
    const auto at = static_cast<std::size_t>(offset);
    const auto width = static_cast<std::size_t>(n);
    if (at + width > before.size() ||
        std::memcmp(before.data() + at, after.data() + at, width) != 0)
      return false;
  }
  return true;
}

TagDescription IndexTag::description() const {
  return TagDescription{name_, expression_, filter_, unique_ ? r4uniqueContinue : 0,
                        descending_ ? r4descending : 0};
}

std::string IndexTag::keyFromValue(const Value& v) const {
  // The time becomes a fraction of a day: noon is 43200000 ms and adds 0.5 to the day number.
  if (v.type == Value::Type::DateTime)
    return indexkey::fromNumber(v.julian + v.millis / 86400000.0);
  return indexkey::fromValue(v, kind_, keyLength_);
}

bool IndexTag::keyOf(const RecordSource& record, std::string& key) const {
  // Leaves key as it was, so after false it may still hold an earlier record's key.
  if (for_ && !for_->evaluateRef(record).truth) return false;
  keyIgnoringFilter(record, key);
  return true;
}

void IndexTag::keyIgnoringFilter(const RecordSource& record, std::string& key) const {
  if (!keySpans_.empty() && copyKey(record.image(), key)) return;
  const Value& value = key_->evaluateRef(record);
  if (kind_ != KeyKind::Character) {
    key = keyFromValue(value);
    return;
  }
  // In the key's own buffer: no string made per key.
  key.assign(value.text, 0, static_cast<std::size_t>(keyLength_));
  // The assign above cuts long values and this pads short ones: "AB" in a key of 5 gets three
  // blanks.
  key.resize(static_cast<std::size_t>(keyLength_), ' ');
}

std::string IndexTag::seekKeyFromText(std::string_view text, CodePageId cp) const {
  switch (kind_) {
    case KeyKind::Character:
      // Not padded, so a short text stays a partial key.
      return std::string(text.substr(0, static_cast<std::size_t>(keyLength_)));
    case KeyKind::Wide: {
      // Laid out low byte first because seekKeyFromBytes expects that and swaps it back: U+4E2D
      // goes in as 2D 4E and comes out as 4E 2D.
      const std::u16string units = codepage::toUtf16(text, cp);
      std::string le;
      for (char16_t u : units) {
        le.push_back(static_cast<char>(u & 0xFF));
        le.push_back(static_cast<char>(u >> 8));
      }
      return seekKeyFromBytes(le);
    }
    case KeyKind::Date:
      return indexkey::fromDate(date::julianFromText(trimBlanks(text)));
    case KeyKind::Logical: {
      const std::string_view t = trimBlanks(text);
      // Blank text seeks false, as does any first letter other than T or Y.
      const char c = t.empty() ? 'F' : t.front();
      return indexkey::fromLogical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case KeyKind::Numeric:
      break;
  }
  const std::string_view t = trimBlanks(text);
  double value = 0;
  // Reads as far as the text is a number: "12abc" gives 12, while "abc" leaves the value at 0.
  std::from_chars(t.data(), t.data() + t.size(), value);
  return seekKeyFromNumber(value);
}

std::string IndexTag::seekKeyFromBytes(std::string_view bytes) const {
  std::string key = kind_ == KeyKind::Wide ? wideUnits(bytes) : std::string(bytes);
  // Cut after the conversion, since the key length counts bytes of the finished key.
  if (key.size() > static_cast<std::size_t>(keyLength_))
    key.resize(static_cast<std::size_t>(keyLength_));
  return key;
}

std::string IndexTag::seekKeyFromNumber(double value) const {
  switch (kind_) {
    case KeyKind::Numeric:
      return indexkey::fromNumber(value);
    case KeyKind::Date:
      // The cast drops a fraction, leaving the whole day number.
      return indexkey::fromDate(static_cast<std::int32_t>(value));
    default: {
      // The number is sought as its shortest exact decimal text, 12.5 as "12.5". Its characters
      // are ASCII, so the code page does not alter them. The two methods cannot call each other
      // endlessly: seekKeyFromText comes here only for numeric tags, handled above.
      char buf[64];
      auto res = std::to_chars(buf, buf + sizeof buf, value);
      return seekKeyFromText(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)),
                             CodePageId::Cp950);
    }
  }
}

}  // namespace xb
