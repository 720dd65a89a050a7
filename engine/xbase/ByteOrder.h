/*
 * Builds and splits numbers one byte at a time, so the pointers need no alignment. Doubles travel
 * as the bit pattern of a 64-bit integer. No function takes a length: the caller must provide all
 * 2, 4 or 8 bytes at the address.
 */
#pragma once
#include <cstdint>
#include <cstring>

// Fixed-width integers in file bytes. The table file is little-endian, the
// memo file big-endian; these read and write them whatever the host order.
namespace xb::bytes {

inline std::uint16_t getU16LE(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
inline std::uint32_t getU32LE(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  // Each byte is widened before its shift; as a plain int, a byte of 0x80 or more shifted by 24
  // would run into the sign bit.
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
inline std::uint64_t getU64LE(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<std::uint64_t>(getU32LE(b)) |
         (static_cast<std::uint64_t>(getU32LE(b + 4)) << 32);
}
inline std::uint32_t getU32BE(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
         (static_cast<std::uint32_t>(b[2]) << 8) | static_cast<std::uint32_t>(b[3]);
}
inline std::uint16_t getU16BE(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

inline void putU16LE(void* p, std::uint16_t v) {
  auto* b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
}
inline void putU32LE(void* p, std::uint32_t v) {
  auto* b = static_cast<unsigned char*>(p);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void putU64LE(void* p, std::uint64_t v) {
  auto* b = static_cast<unsigned char*>(p);
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void putU32BE(void* p, std::uint32_t v) {
  auto* b = static_cast<unsigned char*>(p);
  // The shift falls from 24 to 0, so 0x01020304 is stored as 01 02 03 04; putU32LE stores it as 04
  // 03 02 01.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
inline void putU16BE(void* p, std::uint16_t v) {
  auto* b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(v >> 8);
  b[1] = static_cast<unsigned char>(v);
}

inline double getDoubleLE(const void* p) {
  std::uint64_t u = getU64LE(p);
  double d;
  // memcpy takes the bits over unchanged; reading the integer through a double pointer would break
  // the language's aliasing rules.
  std::memcpy(&d, &u, sizeof d);
  return d;
}
inline void putDoubleLE(void* p, double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  putU64LE(p, u);
}

}  // namespace xb::bytes
