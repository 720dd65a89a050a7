#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/File.h"
#include "xbase/FileLock.h"
#include "xbase/FileMap.h"
#include "xbase/Journal.h"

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
//
// Gathered writes: during a run of appends the memo lock is taken once, the
// blocks are handed out from memory and written in large pieces by flush(),
// which also lets go of the lock. Reads of gathered blocks are served from
// memory. The caller flushes before it waits for any other lock, so that
// holding the memo lock never blocks a process that holds a record lock.
class MemoFile {
 public:
  // The text block type; 0 is picture/binary.
  static constexpr std::uint32_t kText = 1;

  ~MemoFile();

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
  // Adds a memo; `block` receives its first block (0 for an empty text,
  // which takes no block). Written at once, or gathered when `gather`.
  // r4locked when the memo lock is refused.
  int write(std::string_view data, std::uint32_t type, const LockPolicy& policy,
            std::uint32_t& block, std::string& error, bool gather = false);
  // Forgets the read window. The table calls it whenever it reads records
  // from its file: a memo that a record points to was complete before the
  // record was written, so a window read after the record holds it whole.
  void dropCache();
  // Writes gathered memos and the header, and releases the memo lock.
  int flush(std::string& error);
  bool gathering() const { return gathering_; }
  // The table's journal keeps what a write overwrites while a change is on.
  void setJournal(Journal* journal) { journal_ = journal; }

  std::uint32_t blockSize() const { return blockSize_; }
  const std::string& path() const { return path_; }
  const File& file() const { return file_; }
  void close();

 private:
  // Takes the memo lock and learns where free space starts.
  int startAllocation(const LockPolicy& policy, std::uint64_t& next, std::string& error);
  void releaseLock();
  bool inWindow(std::uint64_t at, std::uint64_t n) const;
  void fill(std::uint64_t at, std::size_t size) const;

  File file_;
  std::string path_;
  std::uint32_t blockSize_ = 64;
  Journal* journal_ = nullptr;
  // Gathered memos: blocks gatherFirst_ .. gatherNext_ - 1 in gathered_.
  bool gathering_ = false;
  std::uint64_t gatherFirst_ = 0;
  std::uint64_t gatherNext_ = 0;
  std::string gathered_;
  // Reads go through a shared mapping (current without a system call);
  // the read window serves when the file cannot be mapped.
  mutable FileMap map_;
  // Read window over the file.
  mutable std::vector<char> window_;
  mutable std::uint64_t windowStart_ = 0;
  mutable std::size_t windowLength_ = 0;
  mutable std::size_t nextFill_ = 4096;
};

}  // namespace xb
