/*
 * Translates between a field's stored bytes and numbers, text, dates, logicals and typed values,
 * choosing the layout by the type letter in FieldInfo. Text coming in passes through putText,
 * which trims and parses it and then hands the result to the typed writers; numbers bound for text
 * fields go through formatNumeric and roundedFixed. The functions keep no state, so callers must
 * supply a pointer to at least the field's width in bytes. Checks come before writes: a refused
 * value leaves the old bytes in place.
 */
#include "xbase/FieldCodec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"
#include "xbase/Date.h"

namespace xb::fieldcodec {

namespace {

// 24 * 60 * 60 * 1000; valid times of day run from 0 to one less than this.
constexpr std::int32_t kMsPerDay = 86400000;

// NUL counts as blank, so fields filled with zero bytes read as empty too.
std::string_view trimmed(std::string_view s) {
  auto blankChar = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && blankChar(s.back())) s.remove_suffix(1);
  return s;
}

// Most numbers are within a hair of a whole count of the places asked for
// (amounts typed with their cents): their digits come from that count, which
// is what rounding their shortest text gives while the product keeps a
// fraction of a unit of precision. 0 when the number is not such a one.
std::size_t scaledFixed(double v, int decimals, char* out) {
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimals < 0 || decimals > 9) return 0;
  const double x = v * kScale[decimals];
  // Written as a negated comparison so that NaN fails it as well as infinity. The bound also keeps
  // the later cast to an integer in range.
  if (!(std::fabs(x) < 1e15)) return 0;
  const double whole = std::round(x);
  // 12.34 at two places scales to 1234 and passes. 2.675 scales to about 267.5, half a unit from a
  // whole count, and is left to the slower path, where the tie is settled on its decimal text.
  if (std::fabs(x - whole) > 1e-6) return 0;
  auto count = static_cast<std::uint64_t>(std::fabs(whole));
  char text[32];
  char* p = text + sizeof text;
  // Digits are produced from the last to the first, filling the buffer from its end. For 0.05 at
  // two places the count is 5: this loop gives "05", and the loop after the point still writes one
  // "0" before it.
  for (int i = 0; i < decimals; ++i, count /= 10) *--p = static_cast<char>('0' + count % 10);
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + count % 10);
    count /= 10;
  } while (count != 0);
  if (v < 0 && whole != 0) *--p = '-';  // never "-0"
  const auto length = static_cast<std::size_t>(text + sizeof text - p);
  std::memcpy(out, p, length);
  return length;
}

}  // namespace

// Works on decimal text instead of binary arithmetic: the shortest text is cut after the wanted
// places and the next digit decides the rounding. 2.675 at two places keeps 2, 6, 7, sees the 5
// and gives "2.68".
std::size_t roundedFixed(double v, int decimals, char* out) {
  if (const std::size_t length = scaledFixed(v, decimals, out)) return length;
  if (!std::isfinite(v)) return 0;
  char raw[kFixedBuffer];
  auto r = std::to_chars(raw, raw + sizeof raw, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0;
  std::string_view s(raw, static_cast<std::size_t>(r.ptr - raw));
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  std::size_t dot = s.find('.');
  std::string_view ip = s.substr(0, dot);
  std::string_view fp = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  // digits[1..] = integer part and the kept decimals; digits[0] takes a carry.
  char digits[kFixedBuffer];
  std::size_t n = 1;
  digits[0] = '0';
  for (char c : ip) digits[n++] = c;
  // Places the text does not have are filled with zeros, so the count of digits after the point is
  // fixed.
  for (int i = 0; i < decimals; ++i)
    digits[n++] = static_cast<std::size_t>(i) < fp.size() ? fp[static_cast<std::size_t>(i)] : '0';
  if (fp.size() > static_cast<std::size_t>(decimals) &&
      fp[static_cast<std::size_t>(decimals)] >= '5') {
    std::size_t i = n;
    // The carry runs leftwards through nines and stops at the first other digit. 9.995 at two
    // places holds 0999, becomes 1000 and prints as "10.00"; the spare leading zero guarantees a
    // place to stop.
    while (i-- > 0) {
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
    }
  }
  std::size_t intDigits = n - static_cast<std::size_t>(decimals);
  std::size_t start = digits[0] == '0' ? 1 : 0;
  // Keep one integer digit ("0.50"), drop other leading zeros.
  while (start + 1 < intDigits && digits[start] == '0') ++start;
  // A negative value that rounds to nothing loses its sign: -0.001 at two places prints "0.00".
  bool allZero = true;
  for (std::size_t i = start; i < n; ++i) allZero = allZero && digits[i] == '0';
  std::size_t len = 0;
  if (negative && !allZero) out[len++] = '-';
  for (std::size_t i = start; i < intDigits; ++i) out[len++] = digits[i];
  if (decimals > 0) {
    out[len++] = '.';
    for (std::size_t i = intDigits; i < n; ++i) out[len++] = digits[i];
  }
  return len;
}

namespace {

// Parses an amount to ten-thousandths in integer arithmetic, so large amounts keep digits a double
// would lose. "12.34567" gives whole 12 and frac 3456; the fifth place, 7, rounds up, for 123457
// units. Exponents are not accepted here; putText then tries parseNumber.
bool parseCurrency(std::string_view t, std::int64_t& out) {
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::uint64_t whole = 0;  // at most 10^15, so 10^4 times it fits
  bool any = false;
  std::size_t i = 0;
  for (; i < t.size() && isDigit(t[i]); ++i) {
    whole = whole * 10 + static_cast<unsigned>(t[i] - '0');
    any = true;
    // Checked after each digit, so the product can't overflow before the limit is noticed.
    if (whole > 1000000000000000ull) return false;
  }
  unsigned frac = 0;
  int places = 0;
  bool roundUp = false;
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && isDigit(t[i]); ++i) {
      any = true;
      unsigned d = static_cast<unsigned>(t[i] - '0');
      // Digits past the fifth are read and counted but change nothing.
      if (places < 4)
        frac = frac * 10 + d;
      else if (places == 4)
        roundUp = d >= 5;  // the fifth place decides, half away from zero
      ++places;
    }
  }
  if (!any || i != t.size()) return false;
  for (; places < 4; ++places) frac *= 10;
  std::uint64_t units = whole * 10000 + frac + (roundUp ? 1 : 0);
  // The negative range reaches one unit further than the positive one.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  if (units > limit) return false;
  // Negated while unsigned, because the lowest 64-bit value has no positive signed counterpart.
  out = negative ? static_cast<std::int64_t>(0 - units) : static_cast<std::int64_t>(units);
  return true;
}

void putCurrency(std::int64_t units, char* p) {
  bytes::putU64LE(p, static_cast<std::uint64_t>(units));
}

std::int64_t currency(const char* p) {
  return static_cast<std::int64_t>(bytes::getU64LE(p));
}

bool digitsOnly(std::string_view t) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

int twoDigits(std::string_view t, std::size_t at) {
  return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

}  // namespace

void blank(const FieldInfo& f, char* p) {
  switch (f.type) {
    case 'I':
    case 'B':
    case 'Y':
    case 'T':
    case 'W':
    case '0':
      std::memset(p, 0, static_cast<std::size_t>(f.width));
      return;
    case 'M':
    case 'G':
    case 'P':
      // The width tells the two pointer forms apart: four bytes are binary, wider ones are digits
      // padded with blanks.
      std::memset(p, f.width == 4 ? 0 : ' ', static_cast<std::size_t>(f.width));
      return;
    default:
      std::memset(p, ' ', static_cast<std::size_t>(f.width));
  }
}

bool parseNumber(std::string_view text, double& v) {
  std::string_view t = trimmed(text);
  // from_chars does not take a leading plus sign, so it is removed first.
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  double d = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), d, std::chars_format::general);
  // The whole text must be used up, so "12abc" is refused rather than read as 12. v is left alone
  // on failure.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d)) return false;
  v = d;
  return true;
}

double number(const FieldInfo& f, const char* p) {
  switch (f.type) {
    case 'I':
      return static_cast<std::int32_t>(bytes::getU32LE(p));
    case 'B':
      return bytes::getDoubleLE(p);
    case 'Y':
      return static_cast<double>(currency(p)) / 10000.0;
    case 'D':
    case 'T':
      return julian(f, p);
    case 'L':
      return truth(p) ? 1.0 : 0.0;
    case 'N':
    case 'F':
    case 'C': {
      double v = 0;
      return parseNumber(std::string_view(p, static_cast<std::size_t>(f.width)), v) ? v : 0.0;
    }
    default:
      return 0.0;
  }
}

// On overflow nothing is written to out. The text is not NUL-terminated, as out may be the field
// itself.
int formatNumeric(double v, int width, int decimals, char* out) {
  char buf[kFixedBuffer];
  std::size_t len = roundedFixed(v, decimals, buf);
  if (len == 0) return e4overflow;
  const char* s = buf;
  // A tight field takes ".50" for "0.50", as the FoxPro family writes it.
  if (len > static_cast<std::size_t>(width) && decimals > 0) {
    // 0.5 at two places in a width of 3 becomes ".50".
    if (len >= 2 && buf[0] == '0' && buf[1] == '.') {
      ++s;
      --len;
    } else if (len >= 3 && buf[0] == '-' && buf[1] == '0' && buf[2] == '.') {
      // The sign moves over the zero, so "-0.50" becomes "-.50" without shifting the rest.
      buf[1] = '-';
      ++s;
      --len;
    }
  }
  if (len > static_cast<std::size_t>(width)) return e4overflow;
  std::size_t pad = static_cast<std::size_t>(width) - len;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, s, len);
  return 0;
}

int putNumber(const FieldInfo& f, double v, char* p) {
  if (!std::isfinite(v)) return e4parm;
  switch (f.type) {
    case 'N':
    case 'F':
      return formatNumeric(v, f.width, f.decimals, p);
    case 'I': {
      // Rounded before the range test, so 2147483647.4 still fits while 2147483647.5 overflows.
      // The test must come before the cast, which is undefined for values out of range.
      double r = std::round(v);
      if (r < std::numeric_limits<std::int32_t>::min() ||
          r > std::numeric_limits<std::int32_t>::max())
        return e4overflow;
      bytes::putU32LE(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(r)));
      return 0;
    }
    case 'B':
      bytes::putDoubleLE(p, v);
      return 0;
    case 'Y': {
      double r = std::round(v * 10000.0);
      // 2^63 is the first value out of range; doubles below it convert exactly.
      if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return e4overflow;
      putCurrency(static_cast<std::int64_t>(r), p);
      return 0;
    }
    default:
      return e4parm;
  }
}

void putCharacter(const FieldInfo& f, std::string_view text, char* p) {
  std::size_t width = static_cast<std::size_t>(f.width);
  // Flag 0x04 selects a plain byte cut; otherwise the cut may fall short of the width so that no
  // multi-byte character is split, and blanks fill the gap.
  std::size_t n = (f.flags & 0x04) != 0 ? std::min(width, text.size())
                                        : codepage::safePrefixLength(text, width);
  std::memcpy(p, text.data(), n);
  std::memset(p + n, ' ', width - n);
}

void putWide(const FieldInfo& f, std::u16string_view text, char* p) {
  std::size_t units = static_cast<std::size_t>(f.width) / 2;
  std::size_t n = std::min(units, text.size());
  // Never keep the first half of a surrogate pair without its second.
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  for (std::size_t i = 0; i < n; ++i) bytes::putU16LE(p + 2 * i, text[i]);
  std::memset(p + 2 * n, 0, static_cast<std::size_t>(f.width) - 2 * n);
}

std::u16string wide(const FieldInfo& f, const char* p) {
  // Zero units inside the text survive; the padding at its end is dropped.
  std::size_t units = static_cast<std::size_t>(f.width) / 2;
  while (units > 0 && bytes::getU16LE(p + 2 * (units - 1)) == 0) --units;
  std::u16string out(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) out[i] = bytes::getU16LE(p + 2 * i);
  return out;
}

// T holds the day as four binary bytes with the milliseconds in the next four; other types are
// read as eight characters of date text.
std::int32_t julian(const FieldInfo& f, const char* p) {
  if (f.type == 'T') return static_cast<std::int32_t>(bytes::getU32LE(p));
  return date::julianFromText(std::string_view(p, 8));
}

std::int32_t millis(const FieldInfo& f, const char* p) {
  return f.type == 'T' ? static_cast<std::int32_t>(bytes::getU32LE(p + 4)) : 0;
}

void putDate(const FieldInfo& f, std::int32_t julianDay, std::int32_t ms, char* p) {
  if (f.type == 'T') {
    // Both halves are zeroed, so a blank date-time never keeps a time of day.
    if (julianDay <= 0) {
      std::memset(p, 0, 8);
      return;
    }
    bytes::putU32LE(p, static_cast<std::uint32_t>(julianDay));
    bytes::putU32LE(p + 4, static_cast<std::uint32_t>(ms));
    return;
  }
  // Eight characters are copied, so the date text must be at least that long.
  std::string t = date::textFromJulian(julianDay);
  std::memcpy(p, t.data(), 8);
}

bool truth(const char* p) {
  return *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y';
}

void putLogical(bool b, char* p) {
  *p = b ? 'T' : 'F';
}

// A field of blanks passes as block 0, while a stray character or a number above 32 bits is
// refused as damage.
bool memoBlock(const FieldInfo& f, const char* p, std::uint32_t& block) {
  if (f.width == 4) {
    block = bytes::getU32LE(p);
    return true;
  }
  std::string_view t(p, static_cast<std::size_t>(f.width));
  // Some writers leave a NUL where the pointer would start: no memo.
  if (!t.empty() && t[0] == '\0') {
    block = 0;
    return true;
  }
  t = trimmed(t);
  std::uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
    // Tested after each digit, which keeps v far below the limit of its 64 bits.
    if (v > 0xFFFFFFFFull) return false;
  }
  block = static_cast<std::uint32_t>(v);
  return true;
}

void putMemoBlock(const FieldInfo& f, std::uint32_t block, char* p) {
  if (f.width == 4) {
    bytes::putU32LE(p, block);
    return;
  }
  // Block 37 in ten bytes is stored as eight blanks and "37"; block 0 stays all blank.
  std::memset(p, ' ', static_cast<std::size_t>(f.width));
  if (block == 0) return;
  char digits[16];
  auto r = std::to_chars(digits, digits + sizeof digits, block);
  std::size_t len = static_cast<std::size_t>(r.ptr - digits);
  std::memcpy(p + f.width - static_cast<int>(len), digits, len);
}

void text(const FieldInfo& f, const char* p, CodePageId cp, std::string& out) {
  char buf[kFixedBuffer];
  switch (f.type) {
    case 'I': {
      auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int32_t>(bytes::getU32LE(p)));
      out.assign(buf, r.ptr);
      return;
    }
    case 'B': {
      // A value that is not finite has length 0 and so gives empty text.
      std::size_t len = roundedFixed(bytes::getDoubleLE(p), std::min(f.decimals, 18), buf);
      out.assign(buf, len);
      return;
    }
    case 'Y': {
      std::int64_t v = currency(p);
      // The sign is split off first, since -0.5 has a whole part of 0 that could not carry it.
      // -12345 units gives 12345 and prints as "-1.2345".
      std::uint64_t a = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      char* q = buf;
      if (v < 0) *q++ = '-';
      q = std::to_chars(q, buf + sizeof buf, a / 10000).ptr;
      *q++ = '.';
      unsigned frac = static_cast<unsigned>(a % 10000);
      // Starts at the thousands so that leading zeros are kept: a remainder of 50 prints as
      // "0050".
      for (unsigned div = 1000; div > 0; div /= 10) *q++ = static_cast<char>('0' + frac / div % 10);
      out.assign(buf, q);
      return;
    }
    case 'T': {
      std::int32_t j = julian(f, p);
      if (j <= 0) {
        out.assign(14, ' ');
        return;
      }
      std::int32_t ms = millis(f, p);
      // A time outside the day is shown as midnight, which also keeps the hour within two digits.
      if (ms < 0 || ms >= kMsPerDay) ms = 0;
      out = date::textFromJulian(j);
      int secs = ms / 1000;
      // 45296000 ms is 45296 seconds, giving 12, 34 and 56. Fractions of a second do not appear in
      // the text.
      int hms[3] = {secs / 3600, secs / 60 % 60, secs % 60};
      for (int v : hms) {
        out += static_cast<char>('0' + v / 10);
        out += static_cast<char>('0' + v % 10);
      }
      return;
    }
    case 'W':
      out = codepage::fromUtf16(wide(f, p), cp);
      return;
    default:
      out.assign(p, static_cast<std::size_t>(f.width));
  }
}

// Character and wide fields take the text untrimmed, so leading blanks are kept. For the parsed
// kinds blank text empties the field and is not an error.
int putText(const FieldInfo& f, std::string_view text, CodePageId cp, char* p, std::string& error) {
  std::string_view t = trimmed(text);
  auto refuse = [&](const char* what) {
    error = "'" + std::string(t) + "' is not " + what + " (field " + f.name + ")";
    return e4parm;
  };
  switch (f.type) {
    case 'C':
      putCharacter(f, text, p);
      return 0;
    case 'W':
      putWide(f, codepage::toUtf16(text, cp), p);
      return 0;
    case 'N':
    case 'F':
    case 'I':
    case 'B': {
      if (t.empty()) {
        blank(f, p);
        return 0;
      }
      double v = 0;
      if (!parseNumber(t, v)) return refuse("a number");
      int rc = putNumber(f, v, p);
      // The message is added here because putNumber returns just a code.
      if (rc == e4overflow) error = "number " + std::string(t) + " does not fit field " + f.name;
      return rc;
    }
    case 'Y': {
      if (t.empty()) {
        blank(f, p);
        return 0;
      }
      std::int64_t units = 0;
      // The exact parser goes first. An amount it refuses, such as "1e3" or one out of range, goes
      // on to parseNumber, so the range error comes from putNumber.
      if (parseCurrency(t, units)) {
        putCurrency(units, p);
        return 0;
      }
      double v = 0;
      if (!parseNumber(t, v)) return refuse("an amount");
      int rc = putNumber(f, v, p);
      if (rc == e4overflow) error = "amount " + std::string(t) + " does not fit field " + f.name;
      return rc;
    }
    case 'D':
      if (t.empty()) {
        blank(f, p);
        return 0;
      }
      if (t.size() != 8 || date::julianFromText(t) == 0) return refuse("a date (CCYYMMDD)");
      std::memcpy(p, t.data(), 8);
      return 0;
    case 'T': {
      if (t.empty()) {
        blank(f, p);
        return 0;
      }
      // Length and digits are checked before twoDigits, which indexes the text without checks of
      // its own.
      if ((t.size() != 8 && t.size() != 14) || !digitsOnly(t) || date::julianFromText(t) == 0)
        return refuse("a date-time (CCYYMMDDhhmmss)");
      std::int32_t ms = 0;
      if (t.size() == 14) {
        int h = twoDigits(t, 8), m = twoDigits(t, 10), s = twoDigits(t, 12);
        if (h > 23 || m > 59 || s > 59) return refuse("a date-time (CCYYMMDDhhmmss)");
        // For 12:34:56 this is 45296 seconds times 1000. With eight digits the time stays at
        // midnight.
        ms = ((h * 60 + m) * 60 + s) * 1000;
      }
      putDate(f, date::julianFromText(t), ms, p);
      return 0;
    }
    case 'L':
      // Unknown is stored as a blank, which truth later reads as false.
      if (t.empty() || t[0] == '?') {
        *p = ' ';
        return 0;
      }
      // The first character decides, so "Yes" is stored as T and "no" as F.
      switch (t[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
          *p = 'T';
          return 0;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
          *p = 'F';
          return 0;
        default:
          return refuse("a logical value");
      }
    default:
      error = "field " + f.name + " does not take text";
      return e4parm;
  }
}

Value value(const FieldInfo& f, const char* p) {
  switch (f.type) {
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y':
      return Value::numeric(number(f, p));
    case 'D':
      return Value::date(std::string(p, 8), julian(f, p));
    case 'T':
      return Value::dateTime(julian(f, p), millis(f, p));
    case 'L':
      return Value::logical(truth(p));
    case 'W':
      // Wide text is passed on as its raw bytes, padding included, with the second argument
      // marking it as wide.
      return Value::character(std::string(p, static_cast<std::size_t>(f.width)), true);
    default:
      return Value::character(std::string(p, static_cast<std::size_t>(f.width)));
  }
}

// Bit 10 is found in the second byte (10 >> 3 is 1) under mask 4 (1 << 2). A negative bit means
// the field has no mark, so it reads as not null.
bool nullBit(const FieldInfo& nullFlags, int bit, const char* record) {
  if (bit < 0) return false;
  unsigned char b = static_cast<unsigned char>(record[nullFlags.offset + (bit >> 3)]);
  return (b & (1u << (bit & 7))) != 0;
}

void setNullBit(const FieldInfo& nullFlags, int bit, bool on, char* record) {
  if (bit < 0) return;
  // Seen as an unsigned byte so that the masks work on plain bits; the marks of the other fields
  // in the byte stay as they were.
  auto& b = reinterpret_cast<unsigned char&>(record[nullFlags.offset + (bit >> 3)]);
  if (on)
    b = static_cast<unsigned char>(b | (1u << (bit & 7)));
  else
    b = static_cast<unsigned char>(b & ~(1u << (bit & 7)));
}

}  // namespace xb::fieldcodec
