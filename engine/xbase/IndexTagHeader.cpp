/*
 * Converts a tag header between its 1024 file bytes and the struct. Fixed fields lie in the first
 * 512 bytes, low byte first, and the two expressions share the second 512. decode checks the key
 * length and terminators as it goes; encode relies on fits() holding.
 */
#include "xbase/IndexTagHeader.h"

#include <cstring>

#include "xbase/IndexFault.h"
#include "xbase/IndexKey.h"

namespace xb {

namespace {

std::uint16_t le16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | p[1] << 8);
}

void putLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

IndexTagHeader IndexTagHeader::decode(const std::uint8_t* b, const std::string& path) {
  IndexTagHeader h;
  h.root = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
  h.keyLength = le16(b + 12);
  if (h.keyLength < 1 || h.keyLength > indexkey::kMaxKeyLength)
    throwDamage(path, "key length " + std::to_string(h.keyLength));
  h.options = b[14];
  h.signature = b[15];
  h.descending = le16(b + 502) != 0;
  const char* pool = reinterpret_cast<const char*>(b + 512);
  const void* end = std::memchr(pool, 0, kPoolSize);
  if (end == nullptr) throwDamage(path, "key expression without its end");
  h.keyExpr.assign(pool, static_cast<const char*>(end));
  std::size_t forStart = h.keyExpr.size() + 1;
  // A key of 511 characters has its NUL in the pool's last byte, leaving no room for a filter, so
  // forExpr stays empty.
  if (forStart < kPoolSize) {
    const void* forEnd = std::memchr(pool + forStart, 0, kPoolSize - forStart);
    if (forEnd == nullptr) throwDamage(path, "FOR expression without its end");
    h.forExpr.assign(pool + forStart, static_cast<const char*>(forEnd));
  }
  return h;
}

void IndexTagHeader::encode(std::uint8_t* b) const {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(root >> (8 * i));
  // Must come before the fields below. It clears older expression text and supplies the NULs the
  // copies at the end leave out; starting at 12 spares bytes 4-11.
  std::memset(b + 12, 0, kSize - 12);
  putLe16(b + 12, static_cast<std::uint32_t>(keyLength));
  b[14] = options;
  b[15] = signature;
  putLe16(b + 502, descending ? 1 : 0);
  putLe16(b + 504, static_cast<std::uint32_t>(keyExpr.size() + 1));
  putLe16(b + 506, static_cast<std::uint32_t>(forExpr.size() + 1));
  putLe16(b + 508, 0);
  putLe16(b + 510, static_cast<std::uint32_t>(keyExpr.size() + 1));
  std::memcpy(b + 512, keyExpr.data(), keyExpr.size());
  // With key "NAME" and filter "AGE>5" the filter starts at 512 + 4 + 1 = 517; 504 and 510 hold 5,
  // and 506 holds 6.
  std::memcpy(b + 512 + keyExpr.size() + 1, forExpr.data(), forExpr.size());
}

}  // namespace xb
