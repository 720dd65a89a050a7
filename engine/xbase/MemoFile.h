#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/File.h"
#include "xbase/FileLock.h"

namespace xb {

// The header of a .FPT memo file: next free block and block size, both
// big-endian. Pure functions on bytes.
struct MemoHeader {
  std::uint32_t nextFree = 0;
  std::uint32_t blockSize = 0;
};

namespace memoheader {
inline constexpr std::size_t kSize = 512;
// Answers 0, or e4memoCorrupt with `error` filled.
int parse(std::string_view bytes, MemoHeader& out, std::string& error);
std::string build(const MemoHeader& h);
// The first block after the 512-byte header.
std::uint32_t firstBlock(std::uint32_t blockSize);
}  // namespace memoheader

// An open .FPT file. Memos are never changed in place: a new value goes to
// new blocks at the end of the file (the old ones are left until a memo
// compression), so a reader never sees a half-written value. Blocks are
// allocated under the memo lock so that two processes never get the same one.
class MemoFile {
 public:
  // The text block type; 0 is picture/binary.
  static constexpr std::uint32_t kText = 1;

  // Opens and checks the header. 0, or a negative code with `error` filled.
  int open(const std::string& path, bool writable, std::string& error);
  // Writes the header of a new, empty memo file with the given block size.
  static int initialize(const File& file, std::uint32_t blockSize, std::string& error);

  // The memo of a block (0 = none gives empty). e4memoCorrupt when the block
  // or its length lies outside the file.
  int read(std::uint32_t block, std::string& out, std::string& error,
           std::uint32_t* type = nullptr) const;
  // Length of the memo without reading it.
  int length(std::uint32_t block, std::uint32_t& len, std::string& error) const;
  // Appends a memo; `block` receives its first block (0 for an empty text,
  // which takes no block). r4locked when the memo lock is refused.
  int write(std::string_view data, std::uint32_t type, const LockPolicy& policy,
            std::uint32_t& block, std::string& error);

  std::uint32_t blockSize() const { return blockSize_; }
  const std::string& path() const { return path_; }
  const File& file() const { return file_; }
  void close() { file_.close(); }

 private:
  int readHeaderOfBlock(std::uint32_t block, std::uint32_t& type, std::uint32_t& len,
                        std::string& error) const;

  File file_;
  std::string path_;
  std::uint32_t blockSize_ = 64;
};

}  // namespace xb
