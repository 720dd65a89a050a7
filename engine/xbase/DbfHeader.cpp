/*
 * Converts between the raw bytes of a table header and a DbfHeader, and derives the header of a
 * new table from field specs. Reading goes through parsePrefix and then the descriptor walk in
 * parse, which recomputes each field's offset from the widths and compares the sum with the stored
 * record length. Creating goes through layout, which fills the struct and its two lengths, and
 * then build, which writes the bytes. Reading and creating share widthProblem. On failure the
 * answer is nonzero and the out header may be left half filled, so callers must not use it.
 */
#include "xbase/DbfHeader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"
#include "xbase/PathCase.h"

namespace xb {

// Decided from the field types, not from the memo bit in flags; layout sets that bit from this
// answer.
bool DbfHeader::hasMemo() const {
  return std::any_of(fields.begin(), fields.end(), [](const FieldInfo& f) { return f.isMemo(); });
}

namespace dbfheader {

namespace {

// The default code suits damaged input, which is all that parsePrefix and parse report; layout
// passes a more specific code each time.
int fail(std::string& error, std::string text, int code = e4data) {
  error = std::move(text);
  return code;
}

bool knownVersion(std::uint8_t v) {
  return v == 0x03 || v == 0xF5 || isVfp(v);
}

// Shows the low eight bits only, as two digits: 0xF5 gives digits[15] and digits[5], so "0xF5".
std::string hex(unsigned v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "0x";
  s += digits[(v >> 4) & 0xF];
  s += digits[v & 0xF];
  return s;
}

// Width rules of a stored field; empty when the width is acceptable.
std::string widthProblem(char type, int width, int decimals) {
  auto bad = [&] { return "width " + std::to_string(width) + " is not valid for type " + type; };
  switch (type) {
    case 'C':
      return width >= 1 ? "" : bad();
    case 'N':
    case 'F':
      if (width < 1 || width > 20) return bad();
      // Two places are kept for a leading digit and the decimal point: width 8 takes up to 6
      // decimals, and width 5 with 4 decimals is refused because 4 > 3.
      if (decimals > 0 && decimals > width - 2)
        return std::to_string(decimals) + " decimals do not fit in width " + std::to_string(width);
      return "";
    case 'D':
    case 'B':
    case 'Y':
    case 'T':
      return width == 8 ? "" : bad();
    case 'L':
      return width == 1 ? "" : bad();
    case 'I':
      return width == 4 ? "" : bad();
    case 'M':
    case 'G':
    case 'P':
      // Memo pointers come in two widths: 4 binary bytes, which is what layout assigns, or 10
      // characters of text as in older tables.
      return (width == 4 || width == 10) ? "" : bad();
    case 'W':
      return width >= 2 ? "" : bad();
    // The null-flag field. Only parse gets here with it, since layout refuses '0' as a requested
    // type and adds the hidden field itself.
    case '0':
      return width >= 1 ? "" : bad();
    default:
      return std::string("type ") + type + " is not supported";
  }
}

}  // namespace

// Checks the size before touching a byte, then resets out so that nothing of an earlier header
// survives. It needs only the 32 prefix bytes, so a caller can learn headerLength from it before
// reading the rest.
int parsePrefix(std::string_view bytes, DbfHeader& out, std::string& error) {
  if (bytes.size() < kPrefixSize) return fail(error, "file is shorter than a table header");
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  out = DbfHeader{};
  out.version = b[0];
  if (!knownVersion(out.version))
    return fail(error, "not a table file of a known kind (version byte " + hex(out.version) + ")");
  out.year = b[1];
  out.month = b[2];
  out.day = b[3];
  out.recordCount = bytes::getU32LE(b + 4);
  out.headerLength = bytes::getU16LE(b + 8);
  out.recordLength = bytes::getU16LE(b + 10);
  out.flags = b[28];
  out.codePageMark = b[29];
  // The minimum is 32 + 32 + 1 = 65 bytes: prefix, one descriptor and the end mark. It also keeps
  // the unsigned subtraction of kPrefixSize in parse from wrapping.
  if (out.headerLength < kPrefixSize + kDescriptorSize + 1)
    return fail(error, "header length " + std::to_string(out.headerLength) + " is too small");
  // One byte for the deletion mark and at least one for a field.
  if (out.recordLength < 2)
    return fail(error, "record length " + std::to_string(out.recordLength) + " is too small");
  return 0;
}

int parse(std::string_view bytes, DbfHeader& out, std::string& error) {
  if (int rc = parsePrefix(bytes, out, error); rc != 0) return rc;
  // The walk below is bounded by headerLength, so this check is what keeps its reads within bytes.
  if (bytes.size() < out.headerLength) return fail(error, "header is truncated");
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t pos = kPrefixSize;
  // Byte 0 of a record is its deletion mark, so the first field starts at 1.
  int offset = 1;
  int nullable = 0;
  // The names so far in upper case, sorted: a name seen before is found
  // without a node per field.
  using Name = std::array<char, 11>;
  std::vector<Name> names;
  // An upper bound for reserving, not the field count: a one-field header of 328 bytes with
  // backlink gives 296 / 32 = 9.
  const std::size_t most = (out.headerLength - kPrefixSize) / kDescriptorSize;
  names.reserve(most);
  out.fields.reserve(most);
  bool terminated = false;
  while (pos < out.headerLength) {
    // Tested before the room for a descriptor, because the mark needs one byte where a descriptor
    // needs 32. Bytes after the mark, such as the backlink, are not looked at.
    if (b[pos] == 0x0D) {
      terminated = true;
      break;
    }
    // A partial descriptor ends the walk with terminated still false, which is reported below as a
    // missing end mark.
    if (pos + kDescriptorSize > out.headerLength) break;
    const unsigned char* d = b + pos;
    // Names hold at most 10 characters; byte 10 is their terminator even
    // when a writer left it unset, so a name reads the same after a rewrite.
    std::size_t nameLen = 0;
    while (nameLen < 10 && d[nameLen] != 0) ++nameLen;
    FieldInfo f;
    f.name.assign(reinterpret_cast<const char*>(d), nameLen);
    for (char c : f.name)
      if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
        return fail(error, "field descriptor " + std::to_string(out.fields.size() + 1) +
                               " has a damaged name");
    if (f.name.empty())
      return fail(error,
                  "field descriptor " + std::to_string(out.fields.size() + 1) + " has no name");
    f.type = static_cast<char>(d[11]);
    if (f.type >= 'a' && f.type <= 'z') f.type = static_cast<char>(f.type - 32);
    f.width = d[16];
    f.decimals = d[17];
    f.flags = d[18];
    // The running sum of widths, not the offset stored in descriptor bytes 12-15, which is
    // ignored.
    f.offset = offset;
    std::string problem = widthProblem(f.type, f.width, f.decimals);
    if (!problem.empty()) return fail(error, "field " + f.name + ": " + problem);
    offset += f.width;
    // The null-flag field is kept out of fields, so callers do not see it among their own, but its
    // width still counts toward the record length.
    if (f.type == '0') {
      if (out.hasNullFlags) return fail(error, "two null-flag fields");
      out.hasNullFlags = true;
      out.nullFlags = f;
    } else {
      if (out.hasNullFlags) return fail(error, "field " + f.name + " follows the null flags");
      // Zero filled and one byte longer than the longest name, so whole arrays can be compared and
      // equal names give equal keys.
      Name key{};
      for (std::size_t i = 0; i < nameLen; ++i) key[i] = pathcase::upper(f.name[i]);
      const auto at = std::lower_bound(names.begin(), names.end(), key);
      if (at != names.end() && *at == key) return fail(error, "field " + f.name + " appears twice");
      // Inserting at the lower bound keeps the vector sorted for the next search.
      names.insert(at, key);
      for (char& c : f.name) c = pathcase::upper(c);
      // Bits are numbered over nullable fields only: if the first and third fields are nullable,
      // they get bits 0 and 1.
      if (f.nullable()) f.nullBit = nullable++;
      out.fields.push_back(std::move(f));
    }
    pos += kDescriptorSize;
  }
  if (!terminated) return fail(error, "field list has no end mark");
  if (out.fields.empty()) return fail(error, "table has no fields");
  // Nine nullable fields need two bytes, as 1 * 8 < 9. A wider null-flag field than needed is
  // accepted.
  if (nullable > 0 && (!out.hasNullFlags || out.nullFlags.width * 8 < nullable))
    return fail(error, "null flags do not cover the nullable fields");
  // The sum includes the deletion mark: a C field of 10 and an N field of 8 need a record length
  // of 19.
  if (offset != out.recordLength)
    return fail(error, "record length " + std::to_string(out.recordLength) +
                           " disagrees with the fields (" + std::to_string(offset) + ")");
  return 0;
}

// Builds the header in the order of specs and stops at the first bad one. The update date and
// record count stay at the struct's defaults; the caller sets them before build.
int layout(const std::vector<FieldSpec>& specs, std::uint8_t codePageMark, DbfHeader& out,
           std::string& error) {
  out = DbfHeader{};
  // The form every table of ours gets: 0x30 with the 263-byte backlink and
  // 4-byte little-endian memo pointers. It is the only form that carries
  // nullable fields and the types B, I, T, Y; W fields (wide text kept in the
  // record) need it too, and other programs of the system open it.
  out.version = 0x30;
  out.codePageMark = codePageMark;
  int nullable = 0;
  std::set<std::string> names;
  int offset = 1;
  for (const FieldSpec& s : specs) {
    FieldInfo f;
    f.name = pathcase::upper(s.name);
    bool nameOk = !f.name.empty() && f.name.size() <= 10 && f.name[0] >= 'A' && f.name[0] <= 'Z';
    for (char c : f.name)
      nameOk = nameOk && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!nameOk) return fail(error, "field name '" + s.name + "' is not valid", e4fieldName);
    // Compared after upper-casing, so names that differ only in case collide.
    if (!names.insert(f.name).second)
      return fail(error, "field name " + f.name + " appears twice", e4fieldName);
    f.type = s.type >= 'a' && s.type <= 'z' ? static_cast<char>(s.type - 32) : s.type;
    f.width = s.width;
    f.decimals = s.decimals;
    // Types with a fixed size overwrite the width asked for; C and W check it here, while N and F
    // leave it to widthProblem. B keeps the decimals asked for, checked below.
    switch (f.type) {
      case 'D':
      case 'T':
      case 'Y':
        f.width = 8;
        f.decimals = f.type == 'Y' ? 4 : 0;
        break;
      case 'L':
        f.width = 1;
        f.decimals = 0;
        break;
      case 'I':
        f.width = 4;
        f.decimals = 0;
        break;
      case 'B':
        f.width = 8;
        break;
      case 'M':
      case 'G':
      case 'P':
        f.width = 4;
        f.decimals = 0;
        break;
      case 'C':
        if (f.width < 1 || f.width > 254)
          return fail(
              error,
              "field " + f.name + ": width " + std::to_string(f.width) + " is not valid for type C",
              e4fieldType);
        f.decimals = 0;
        break;
      case 'W':
        if (f.width < 2 || f.width > 254 || f.width % 2 != 0)
          return fail(error,
                      "field " + f.name + ": width " + std::to_string(f.width) +
                          " is not valid for type W (an even number of bytes)",
                      e4fieldType);
        f.decimals = 0;
        break;
      case 'N':
      case 'F':
        break;
      default:
        return fail(error,
                    "field " + f.name + ": type '" + std::string(1, s.type) + "' is not supported",
                    e4fieldType);
    }
    // Negative decimals must be caught here, since widthProblem looks only at positive ones.
    if (f.decimals < 0 || (f.type == 'B' && f.decimals > 18))
      return fail(error, "field " + f.name + ": decimals out of range", e4fieldType);
    if (std::string p = widthProblem(f.type, f.width, f.decimals); !p.empty())
      return fail(error, "field " + f.name + ": " + p, e4fieldType);
    if (s.nullable) {
      f.flags |= 0x02;
      f.nullBit = nullable++;
    }
    if (s.binary) {
      if (f.type != 'C' && f.type != 'M')
        return fail(error, "field " + f.name + ": only C and M fields can be binary", e4fieldType);
      f.flags |= 0x04;
    }
    f.offset = offset;
    offset += f.width;
    out.fields.push_back(std::move(f));
  }
  if (out.fields.empty()) return fail(error, "a table needs at least one field", e4fieldName);
  // The hidden field goes last, as parse requires, with one bit per nullable field rounded up to
  // bytes: 9 fields give (9 + 7) / 8 = 2.
  if (nullable > 0) {
    out.hasNullFlags = true;
    out.nullFlags.name = kNullFlagsName;
    out.nullFlags.type = '0';
    out.nullFlags.width = (nullable + 7) / 8;
    // System and binary, as tables written by the FoxPro family carry it.
    out.nullFlags.flags = 0x05;
    out.nullFlags.offset = offset;
    offset += out.nullFlags.width;
  }
  // The hidden field takes a descriptor too. At the limit of 255 the header is 32 + 32 * 255 + 1 +
  // 263 = 8456 bytes, which fits the 16-bit length.
  std::size_t descriptors = out.fields.size() + (out.hasNullFlags ? 1 : 0);
  if (descriptors > 255)
    return fail(error, "a table holds at most 255 fields (254 with nullable fields)", e4fieldName);
  if (offset > kMaxRecordLength)
    return fail(
        error,
        "record length " + std::to_string(offset) + " exceeds " + std::to_string(kMaxRecordLength),
        e4recordLen);
  out.recordLength = static_cast<std::uint16_t>(offset);
  out.headerLength =
      static_cast<std::uint16_t>(kPrefixSize + kDescriptorSize * descriptors + 1 + kBacklinkSize);
  if (out.hasMemo()) out.flags |= kFlagMemo;
  return 0;
}

// The pointer is to byte 1 of the header, not to its start; seven bytes are written there.
void putDateAndCount(const DbfHeader& h, char* p) {
  p[0] = static_cast<char>(h.year);
  p[1] = static_cast<char>(h.month);
  p[2] = static_cast<char>(h.day);
  bytes::putU32LE(p + 3, h.recordCount);
}

// Expects headerLength to cover the prefix, every descriptor and the end mark, as after layout or
// parse; it is not checked again here. The string starts zeroed, so bytes not set below, the
// backlink included, come out as zeros.
std::string build(const DbfHeader& h) {
  std::string out(h.headerLength, '\0');
  char* p = out.data();
  p[0] = static_cast<char>(h.version);
  putDateAndCount(h, p + 1);
  bytes::putU16LE(p + 8, h.headerLength);
  bytes::putU16LE(p + 10, h.recordLength);
  p[28] = static_cast<char>(h.flags);
  p[29] = static_cast<char>(h.codePageMark);
  std::size_t pos = kPrefixSize;
  auto put = [&](const FieldInfo& f) {
    char* d = p + pos;
    // At most 10 bytes are copied, so byte 10 stays zero as the terminator. kNullFlagsName fills
    // all 10.
    std::memcpy(d, f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    d[11] = f.type;
    bytes::putU32LE(d + 12, static_cast<std::uint32_t>(f.offset));
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    d[18] = static_cast<char>(f.flags);
    pos += kDescriptorSize;
  };
  for (const FieldInfo& f : h.fields) put(f);
  // After the ordinary fields, because parse refuses a field that follows the null flags.
  if (h.hasNullFlags) put(h.nullFlags);
  p[pos] = 0x0D;
  return out;
}

}  // namespace dbfheader
}  // namespace xb
