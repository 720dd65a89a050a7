#include "xbase/CodePage.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace xb::codepage {
namespace {

constexpr const char* kUtf16Native =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

const char* iconvName(CodePageId cp) {
  return cp == CodePageId::Cp936 ? "CP936" : "CP950";
}

// One descriptor per direction and code page, opened on first use: opening
// is far dearer than converting a field. Per thread, since iconv_t keeps
// state between calls.
class Converters {
 public:
  Converters() = default;
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
  ~Converters() {
    for (auto& row : cd_)
      for (iconv_t cd : row)
        if (cd != none()) iconv_close(cd);
  }

  iconv_t toWide(CodePageId cp) { return get(cp, 0, kUtf16Native, iconvName(cp)); }
  iconv_t toBytes(CodePageId cp) { return get(cp, 1, iconvName(cp), kUtf16Native); }

 private:
  static iconv_t none() { return reinterpret_cast<iconv_t>(-1); }

  iconv_t get(CodePageId cp, int direction, const char* to, const char* from) {
    iconv_t& cd = cd_[cp == CodePageId::Cp936 ? 1 : 0][direction];
    if (cd == none()) {
      cd = iconv_open(to, from);
      if (cd == none())
        throw std::runtime_error(std::string("code page conversion ") + from + " -> " + to +
                                 " is not available (glibc gconv modules missing?)");
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return cd;
  }

  iconv_t cd_[2][2] = {{none(), none()}, {none(), none()}};
};

Converters& converters() {
  thread_local Converters c;
  return c;
}

bool allAscii(std::string_view bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return false;
  return true;
}

// Bytes of the character that starts at i: a lead byte takes the next byte as
// its trail whatever it is, so no routine ever starts inside a character.
std::size_t charLength(std::string_view bytes, std::size_t i) {
  return isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
}

// User-defined characters. Windows maps every user-defined row to the
// private-use area; glibc knows only the C6A1-C8FE rows of CP950 and none of
// CP936. Names written with such characters must survive a round trip, so
// the missing rows are mapped here, row by row in code order.
struct TrailSet {
  unsigned char ranges[2][2];  // inclusive byte ranges, in order
  int size() const { return ranges[0][1] - ranges[0][0] + 1 + ranges[1][1] - ranges[1][0] + 1; }
  int indexOf(unsigned char t) const {
    if (t >= ranges[0][0] && t <= ranges[0][1]) return t - ranges[0][0];
    if (t >= ranges[1][0] && t <= ranges[1][1])
      return ranges[0][1] - ranges[0][0] + 1 + t - ranges[1][0];
    return -1;
  }
  unsigned char byteAt(int index) const {
    const int first = ranges[0][1] - ranges[0][0] + 1;
    return static_cast<unsigned char>(index < first ? ranges[0][0] + index
                                                    : ranges[1][0] + index - first);
  }
};

struct UserRows {
  CodePageId cp;
  unsigned char leadFirst, leadLast;
  TrailSet trails;
  char16_t firstUnit;
  int count() const { return (leadLast - leadFirst + 1) * trails.size(); }
};

constexpr TrailSet kBig5Trails{{{0x40, 0x7E}, {0xA1, 0xFE}}};
constexpr TrailSet kGbkUpperTrails{{{0xA1, 0xFE}, {0x01, 0x00}}};  // second range empty
constexpr TrailSet kGbkLowerTrails{{{0x40, 0x7E}, {0x80, 0xA0}}};

constexpr UserRows kUserRows[] = {
    {CodePageId::Cp950, 0xFA, 0xFE, kBig5Trails, 0xE000},
    {CodePageId::Cp950, 0x8E, 0xA0, kBig5Trails, 0xE311},
    {CodePageId::Cp950, 0x81, 0x8D, kBig5Trails, 0xEEB8},
    {CodePageId::Cp936, 0xAA, 0xAF, kGbkUpperTrails, 0xE000},
    {CodePageId::Cp936, 0xF8, 0xFE, kGbkUpperTrails, 0xE234},
    {CodePageId::Cp936, 0xA1, 0xA7, kGbkLowerTrails, 0xE4C6},
};

bool userBytesToUnit(CodePageId cp, unsigned char lead, unsigned char trail, char16_t& unit) {
  for (const UserRows& r : kUserRows) {
    if (r.cp != cp || lead < r.leadFirst || lead > r.leadLast) continue;
    const int t = r.trails.indexOf(trail);
    if (t < 0) continue;
    unit = static_cast<char16_t>(r.firstUnit + (lead - r.leadFirst) * r.trails.size() + t);
    return true;
  }
  return false;
}

bool unitToUserBytes(CodePageId cp, char16_t unit, char* out) {
  for (const UserRows& r : kUserRows) {
    if (r.cp != cp || unit < r.firstUnit || unit >= r.firstUnit + r.count()) continue;
    const int index = unit - r.firstUnit;
    out[0] = static_cast<char>(r.leadFirst + index / r.trails.size());
    out[1] = static_cast<char>(r.trails.byteAt(index % r.trails.size()));
    return true;
  }
  return false;
}

bool isHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Converts the whole input. Where iconv cannot convert a character,
// substitute(at, out) appends a replacement and returns how many input bytes
// it stands for, so one bad character never costs the rest of the text.
template <class Substitute>
std::string convertAll(iconv_t cd, std::string_view input, std::size_t outPerIn,
                       Substitute substitute) {
  std::string out(input.size() * outPerIn + 16, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t used = 0;
  while (inLeft > 0) {
    char* dst = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    used = out.size() - outLeft;
    if (rc != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    out.resize(used);
    const std::size_t skip = substitute(input.size() - inLeft, out);
    used = out.size();
    out.resize(used + inLeft * outPerIn + 16);
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  return out;
}

void appendUnit(std::string& out, char16_t unit) {
  out.append(reinterpret_cast<const char*>(&unit), sizeof unit);
}

// The whole text through iconv, a character at a time where it fails.
std::u16string toUtf16ByConverter(std::string_view bytes, CodePageId cp) {
  const std::string raw = convertAll(
      converters().toWide(cp), bytes, sizeof(char16_t), [&](std::size_t at, std::string& out) {
        // Invalid or incomplete character: '?', unless it is a user-defined one.
        const std::size_t length = charLength(bytes, at);
        char16_t unit = u'?';
        if (length == 2)
          userBytesToUnit(cp, static_cast<unsigned char>(bytes[at]),
                          static_cast<unsigned char>(bytes[at + 1]), unit);
        appendUnit(out, unit);
        return length;
      });
  std::u16string out(raw.size() / sizeof(char16_t), u'\0');
  std::memcpy(out.data(), raw.data(), out.size() * sizeof(char16_t));
  return out;
}

// Double-byte characters as the converter decodes them, found in a table:
// a call of iconv costs more than a short name's characters. The table
// fills a lead byte's row at a time, when a text first holds that lead
// byte. Per thread, as the converters are.
class PairUnits {
 public:
  // The one unit the character [lead, trail] decodes to; 0 when it is not
  // one unit (the text then goes through the converter whole).
  char16_t unit(CodePageId cp, unsigned char lead, unsigned char trail) {
    auto& row = rows_[cp == CodePageId::Cp936 ? 1 : 0][lead];
    if (!row) {
      row = std::make_unique<std::array<char16_t, 256>>();
      for (int t = 0; t < 256; ++t) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(t)};
        const std::u16string u = toUtf16ByConverter({pair, 2}, cp);
        (*row)[static_cast<std::size_t>(t)] = u.size() == 1 ? u[0] : u'\0';
      }
    }
    return (*row)[trail];
  }

 private:
  std::unique_ptr<std::array<char16_t, 256>> rows_[2][256];
};

PairUnits& pairUnits() {
  thread_local PairUnits table;
  return table;
}

}  // namespace

std::size_t decodeInto(std::string_view bytes, CodePageId cp, char16_t* out) {
  PairUnits& pairs = pairUnits();
  std::size_t n = 0;
  // No code page here has shift states: each character decodes alone.
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out[n++] = static_cast<char16_t>(c);
      ++i;
      continue;
    }
    const char16_t unit = isLeadByte(c) && i + 1 < bytes.size()
                              ? pairs.unit(cp, c, static_cast<unsigned char>(bytes[i + 1]))
                              : u'\0';
    if (unit == u'\0') return kNeedsConverter;
    out[n++] = unit;
    i += 2;
  }
  return n;
}

std::u16string toUtf16(std::string_view bytes, CodePageId cp) {
  if (allAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
  // A field's text decodes on the stack and is copied out once; a longer
  // one straight into its string.
  char16_t small[64];
  std::u16string large;
  char16_t* out = small;
  if (bytes.size() > std::size(small)) {
    large.resize(bytes.size());
    out = large.data();
  }
  const std::size_t n = decodeInto(bytes, cp, out);
  if (n == kNeedsConverter) return toUtf16ByConverter(bytes, cp);
  if (out == small) return std::u16string(small, n);
  large.resize(n);
  return large;
}

std::string fromUtf16(std::u16string_view text, CodePageId cp) {
  bool ascii = true;
  for (char16_t u : text) ascii = ascii && u < 0x80;
  if (ascii) return std::string(text.begin(), text.end());
  const std::string_view raw(reinterpret_cast<const char*>(text.data()),
                             text.size() * sizeof(char16_t));
  return convertAll(converters().toBytes(cp), raw, 1, [&](std::size_t at, std::string& out) {
    // No code for this character (or a lone surrogate): '?' as Windows does,
    // unless it is a user-defined character that iconv does not know.
    const std::size_t unit = at / sizeof(char16_t);
    char pair[2];
    if (isHighSurrogate(text[unit]) && unit + 1 < text.size() && isLowSurrogate(text[unit + 1])) {
      out += '?';
      return 2 * sizeof(char16_t);
    }
    if (unitToUserBytes(cp, text[unit], pair))
      out.append(pair, 2);
    else
      out += '?';
    return sizeof(char16_t);
  });
}

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One code point from UTF-8 at i; a malformed sequence gives '?' for its
// first byte.
char32_t nextUtf8(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07, min = 0x10000;
  } else {
    ++i;
    return U'?';
  }
  if (i + extra >= s.size()) {
    ++i;
    return U'?';
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) {
      ++i;
      return U'?';
    }
    cp = (cp << 6) | (t & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return U'?';
  }
  i += extra + 1;
  return cp;
}

}  // namespace

std::string toUtf8(std::string_view bytes, CodePageId cp) {
  if (allAscii(bytes)) return std::string(bytes);
  const std::u16string wide = toUtf16(bytes, cp);
  std::string out;
  out.reserve(wide.size() * 3);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (isHighSurrogate(wide[i]) && i + 1 < wide.size() && isLowSurrogate(wide[i + 1])) {
      c = 0x10000 + ((static_cast<char32_t>(wide[i]) - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    } else if (isHighSurrogate(wide[i]) || isLowSurrogate(wide[i])) {
      c = U'?';
    }
    appendUtf8(out, c);
  }
  return out;
}

std::string fromUtf8(std::string_view utf8, CodePageId cp) {
  if (allAscii(utf8)) return std::string(utf8);
  std::u16string wide;
  wide.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = nextUtf8(utf8, i);
    if (c >= 0x10000) {
      wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<char16_t>(c);
    }
  }
  return fromUtf16(wide, cp);
}

std::size_t safePrefixLength(std::string_view bytes, std::size_t maxBytes) {
  const std::size_t limit = maxBytes < bytes.size() ? maxBytes : bytes.size();
  std::size_t i = 0;
  while (i < limit) {
    const std::size_t step = isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

unsigned char headerMark(CodePageId cp) {
  return cp == CodePageId::Cp936 ? 0x7A : 0x78;
}

bool fromHeaderMark(unsigned char mark, CodePageId& cp) {
  switch (mark) {
    case 0x78:
      cp = CodePageId::Cp950;
      return true;
    case 0x7A:
      cp = CodePageId::Cp936;
      return true;
    default:
      return false;
  }
}

}  // namespace xb::codepage
