#pragma once
#include <cstdint>
#include <string>

namespace xb {

// The 1024-byte header of one tag (and of a compound file's tag directory,
// which sits at offset 0). Bytes 4-11 (free list, change counter) belong to
// the page file and are left alone here.
struct IndexTagHeader {
  static constexpr std::uint8_t kUnique = 0x01;
  static constexpr std::uint8_t kHasFor = 0x08;
  static constexpr std::uint8_t kCompact = 0x20;
  static constexpr std::uint8_t kCompound = 0x40;
  static constexpr std::uint8_t kDirectory = 0x80;
  static constexpr int kSize = 1024;
  static constexpr int kPoolSize = 512;

  std::uint32_t root = 0xFFFFFFFFu;
  int keyLength = 0;
  std::uint8_t options = kCompact | kCompound;
  std::uint8_t signature = 1;
  bool descending = false;
  std::string keyExpr;
  std::string forExpr;

  bool unique() const { return (options & kUnique) != 0; }

  // Throws IndexFault for a key length of 0 or above 240 or a pool without
  // its terminating NULs.
  static IndexTagHeader decode(const std::uint8_t* bytes, const std::string& path);
  // Writes everything but bytes 4-11. Pool: key then FOR, each ended by a
  // NUL; 504 and 510 hold the key length with its NUL, 506 the FOR length
  // with its NUL, 508 zero, which both families of readers accept.
  void encode(std::uint8_t* bytes) const;
  // The expressions fit the pool.
  bool fits() const { return keyExpr.size() + forExpr.size() + 2 <= kPoolSize; }
};

}  // namespace xb
