#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/File.h"
#include "xbase/FileMap.h"
#include "xbase/KeptRegions.h"
#include "xbase/WritableMap.h"

namespace xb {

// The rollback journal of one table: a file beside the .DBF (same name,
// extension .JNL) that holds the original bytes of every region a change is
// about to overwrite in the table, its memo file and its index files,
// written there before the region is touched. A change (a record write, an
// append, or the gathered appends of a bulk run up to the table's flush) is
// made under the journal lock, a byte of the table file. The change's first
// save writes the journal's head (a mark and the change's own number, which
// seeds every entry's checksum) and the commit wipes the mark, so only a dead
// writer can leave a journal marked, and the next process that takes the lock
// finds it and puts the old bytes back (see Table::recoverJournal). Entries of
// earlier changes further on in the file fail the checksum and are never taken
// for this change's. The file stays between changes (making and removing it
// for each one cost more than the change itself); the last writer to close
// the table removes it. The .DBF, .FPT and .CDX formats are untouched:
// programs that know nothing of the journal read the files as before.
//
// Files that grow are never cut back (other processes map them): a record
// appended by the dead writer that reached the file whole is kept, and its
// keys are put in the indexes again by the recovery.
//
// With `durable` the journal and the files are synced (fdatasync) at each
// commit point: the journal before the files it protects change, the files
// before the journal's mark is wiped, and the wipe. Without it a crash of the program is
// covered, a power loss is not: the journal is then written through a
// shared mapping (a store reaches the system's copy of the file as a write
// call would, and costs no call).
class Journal {
 public:
  // What a journal left by a dead writer holds.
  struct Hot {
    struct Save {
      std::string name;  // file name in the table's folder
      std::uint64_t offset = 0;
      std::string bytes;
    };
    std::vector<std::string> files;   // every file the change touched
    std::vector<Save> saves;          // in the order written
    std::uint32_t firstAppended = 0;  // 0 when the change appended nothing
    // Records whose writes were reported done, in order; saves[i] belongs
    // to a done write while segment[i] < done.size().
    std::vector<std::uint32_t> done;
    std::vector<std::size_t> segment;
  };

  Journal() = default;
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // A region of a file about to change; `original` holds its bytes when the
  // caller has them (else they are read from the file).
  struct Region {
    std::uint64_t offset = 0;
    std::size_t n = 0;
    const void* original = nullptr;
  };

  // The journal path of a table file.
  static std::string pathFor(const std::string& tablePath);
  // True when the table's journal holds a change a dead writer left (or a
  // live one is making).
  static bool hotOnDisk(const std::string& tablePath);
  void setup(const std::string& tablePath, int tableFd, bool durable);
  bool durable() const { return durable_; }
  // True between begin and commit.
  bool active() const { return active_; }

  // Takes the journal lock (waiting for it unless `wait` is off) and opens
  // the journal. 1 when a dead writer's journal is there (read it with
  // readHot, then recover and commit), 0 when the change may start, r4locked
  // when the lock is held and not waited for, a negative code on failure
  // (the lock is then let go).
  int begin(std::string& error, bool wait = true);
  // Reads the entries of a dead writer's journal (or of this writer's own
  // failed change) up to the first torn one; later saves go after them, so
  // a recovery that dies is rolled back too.
  int readHot(Hot& hot, std::string& error);
  // Keeps the original bytes [offset, offset + n) of an open file before
  // they change: read from `fd` (bytes past its end are not kept: the file
  // is not cut back). Each region is kept once per change. 0 or e4write.
  int save(const std::string& path, int fd, std::uint64_t offset, std::size_t n,
           std::string& error);
  // One region, with the bytes when the caller has them; `deferred` as below.
  int save(const std::string& path, int fd, const Region& region, std::string& error,
           bool deferred);
  // Several regions of one file at once (one write of the journal). With
  // `deferred` they go out with the next save or writePending instead,
  // which the caller makes before it touches them: a change that keeps
  // table bytes and index pages syncs the journal once.
  int save(const std::string& path, int fd, const std::vector<Region>& regions, std::string& error,
           bool deferred = false);
  // Writes what waits for the next save (deferred regions, notes). 0 or
  // e4write.
  int writePending(std::string& error);
  // Marks the first record the change appends (written with the next save,
  // which comes before the record).
  void noteAppend(std::uint32_t recno);
  // A record write inside a long change (under the append or file lock) is
  // done and about to be reported: a crash from here keeps its record and
  // memo bytes (the recovery puts its keys in again) instead of undoing
  // them. The regions of `files` (the table and memo descriptors) are kept
  // anew by later writes. 0 or e4write.
  int markDone(std::uint32_t recno, std::span<const int> files, std::string& error);
  // Ends the change: syncs the touched files when durable, wipes the
  // journal's mark, lets the lock go. 0 or e4write (the lock is let go
  // anyway).
  int commit(std::string& error);
  // A file the change touched closes before the commit (an index opened to
  // put a recovery's keys in): the commit syncs it through a descriptor of
  // its own.
  void fileClosing(int fd);
  // Lets the lock go and leaves the change marked (its rollback failed):
  // the next writer to take the lock rolls it back.
  void abandon();
  // Ends a change still open (the table closes) and removes the journal
  // when no one is changing the table.
  void close();

  // For a table others may change: keeps the journal open and its head
  // watched (mapped once it has been read often enough to pay for it, see
  // FileMap), so that markedNow is cheap. With `make` a journal missing
  // now is looked for at each markedNow (a writer makes it with its first
  // change) and made (empty: a head comes with the first change or the
  // mapping) once they are many enough for a mapping; without, or in a
  // folder we cannot write, only one that is there is watched. True when
  // the journal found holds a change, as hotOnDisk answers.
  bool watch(bool make);
  // True when the watched journal holds another table's change (a live
  // writer's, or a dead one's when no other descriptor holds the lock).
  bool markedNow();

 private:
  // Writes entries (after the journal's head when it is the change's first).
  int append(std::string& out, std::string& error);
  bool writeAt(std::uint64_t offset, const void* data, std::size_t n);
  std::uint32_t sumOf(std::string_view body) const;
  void addEntry(std::string& out, std::string_view body) const;
  // Fills in the head of the entry whose body follows `at` to the end.
  void sealEntry(std::string& out, std::size_t at) const;
  int saveRegions(const std::string& path, int fd, const Region* regions, std::size_t count,
                  std::string& error, bool deferred);
  int fileId(const std::string& path, int fd, std::string& error);
  bool openFile(std::string& error);
  // Opens the journal when it is there; true when it is marked.
  bool openIfThere(std::string& error);
  // Opens an existing journal (for reading only where we may not write);
  // false with errno set when there is none or it cannot be opened.
  bool openExisting();
  // For a watch begun without a journal: true once there is one open.
  bool lookForFile();
  void unlock();
  // Syncs the folder of a journal just made (durable only).
  void madeFile();
  // A journal shorter than its head (made by a reader, or a writer that
  // wrote nothing yet) gets an unmarked one when no change is on, so that
  // it maps.
  void giveHead();

  std::string path_;
  std::string folder_;
  int tableFd_ = -1;
  bool durable_ = false;
  bool active_ = false;
  File file_;
  WritableMap writer_;        // how a change writes without durable
  FileMap head_;              // the journal's first bytes
  std::uint64_t end_ = 0;     // bytes of the journal in use by this change
  std::uint64_t serial_ = 0;  // the change's number
  bool first_ = false;        // a dead writer's journal of the first form
  bool wrote_ = false;        // this table wrote the journal: it removes it at close
  bool watching_ = false;     // and so does a watching one
  unsigned looks_ = 0;        // for the journal, while there is none
  struct Touched {
    std::string path;
    int fd;
    bool owned = false;  // a copy made by fileClosing
  };
  std::vector<Touched> touched_;  // index = file id
  bool syncLost_ = false;         // a closed file could not be kept for the sync
  void clearTouched();
  std::vector<KeptRegions> saved_;  // index = file id; room kept between changes
  void forgetSaved();
  bool appendNoted_ = false;
  std::string pending_;  // entries that go out with the next save
};

}  // namespace xb
