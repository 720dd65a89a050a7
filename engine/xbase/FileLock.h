#pragma once
#include <cstdint>

namespace xb {

// Byte-range locks on open file descriptions (F_OFD_SETLK): they conflict
// between processes and between two descriptors of one process, and are
// released when the descriptor closes.
enum class LockMode { Shared, Exclusive };

// How often and how long to try: attempts -1 = until granted, n >= 1
// tries; delay between tries in hundredths of a second. A refused lock is
// awaited in the kernel, which grants the range the moment it is let go,
// for as long as the tries would take ((n - 1) delays).
struct LockPolicy {
  int attempts = -1;
  int delayHundredths = 100;
  // When set, the tries are made one by one with this between them instead
  // of the wait in the kernel. Tests count the pauses with it.
  void (*pause)(int milliseconds) = nullptr;
};

namespace filelock {

// One try. true when granted; false when another holder refuses it.
// Other failures (bad descriptor) return false and set errno.
bool tryLock(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode);
void unlock(int fd, std::uint64_t offset, std::uint64_t length);
// True when a descriptor other than fd holds a lock in the range that would
// refuse `mode`; nothing is taken.
bool heldByOthers(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode);
// Tries by the policy: 0 when granted, r4locked (50) when still refused
// after the policy's time, or at once on any other failure.
int lock(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode,
         const LockPolicy& policy);
// lock() for a range that writers of ours take over and over (the append
// byte). A refused taker first queues on the one-byte `turn`, held while it
// waits, and whoever is granted the range while someone queues gives it
// back and queues behind them: two writers take turns instead of the one
// that let go taking it again before the woken one runs. The policy's time
// covers the wait in the queue and for the range together.
int lockInTurn(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode,
               const LockPolicy& policy, std::uint64_t turn);

}  // namespace filelock

// Where the locks of a FoxPro-style table sit (the 0x7FFFFFFE scheme).
namespace lockoffset {

inline constexpr std::uint64_t kHeader = 0x7FFFFFFEull;  // append / header
inline constexpr std::uint64_t record(std::uint32_t recno) {
  return kHeader - recno;
}
// Whole-file lock: every record byte below the header byte, as the
// VFP-compatible drivers do.
inline constexpr std::uint64_t kFileStart = 0x77FFFFFFull;
inline constexpr std::uint64_t kFileLength = 0x07FFFFFFull;
// Share-mode sentinels above the header byte: writers hold kWriters shared,
// a deny-write opener holds it exclusively; every opener holds kOpeners
// shared and a deny-read/write opener holds it exclusively.
inline constexpr std::uint64_t kWriters = 0x7FFFFFFFull;
inline constexpr std::uint64_t kOpeners = 0x80000000ull;
// Held by the process that changes the table under its rollback journal.
inline constexpr std::uint64_t kJournal = 0x80000001ull;
// Where our writers queue for the append byte (the header lock's turn).
inline constexpr std::uint64_t kHeaderTurn = 0x80000002ull;
// Index and memo files: one byte.
inline constexpr std::uint64_t kIndex = 0x7FFFFFFEull;
inline constexpr std::uint64_t kMemo = 0;

}  // namespace lockoffset
}  // namespace xb
