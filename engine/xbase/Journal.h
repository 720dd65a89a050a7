#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "xbase/File.h"

namespace xb {

// The rollback journal of one table: a file beside the .DBF (same name,
// extension .JNL) that holds the original bytes of every region a change is
// about to overwrite in the table, its memo file and its index files,
// written there before the region is touched. A change (a record write, an
// append, or the gathered appends of a bulk run up to the table's flush) is
// made under the journal lock, a byte of the table file; the journal is
// made by the change's first save and removed when the change is complete. So only a dead writer
// can leave a journal with entries, and the next process that takes the lock finds it and puts the
// old bytes back (see Table::recoverJournal). The .DBF, .FPT and .CDX formats are untouched:
// programs that know nothing of the journal read the files as before.
//
// Files that grow are never cut back (other processes map them): a record
// appended by the dead writer that reached the file whole is kept, and its
// keys are put in the indexes again by the recovery.
//
// With `durable` the journal and the files are synced (fdatasync) at each
// commit point: the journal before the files it protects change, the files
// before the journal is removed. Without it a crash of the program is
// covered, a power loss is not.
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
  };

  Journal() = default;
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // The journal path of a table file.
  static std::string pathFor(const std::string& tablePath);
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
  // Reads the entries of a dead writer's journal up to the first torn one;
  // later saves go after them, so a recovery that dies is rolled back too.
  int readHot(Hot& hot, std::string& error);
  // Keeps the original bytes [offset, offset + n) of an open file before
  // they change: read from `fd` (bytes past its end are not kept: the file
  // is not cut back). Each region is kept once per change. 0 or e4write.
  int save(const std::string& path, int fd, std::uint64_t offset, std::size_t n,
           std::string& error);
  // Several regions of one file at once (one write of the journal).
  int save(const std::string& path, int fd,
           const std::vector<std::pair<std::uint64_t, std::size_t>>& regions, std::string& error);
  // Marks the first record the change appends (written with the next save,
  // which comes before the record).
  void noteAppend(std::uint32_t recno);
  // Ends the change: syncs the touched files when durable, removes the
  // journal, lets the lock go. 0 or e4write (the lock is let go anyway).
  int commit(std::string& error);
  // Ends a change still open (the table closes).
  void close();

 private:
  int append(const std::string& body, std::string& error);
  int fileId(const std::string& path, int fd, std::string& error);
  bool openFile(std::string& error);
  void unlock();

  std::string path_;
  std::string folder_;
  int tableFd_ = -1;
  bool durable_ = false;
  bool active_ = false;
  File file_;
  std::uint64_t end_ = 0;  // bytes of the journal in use
  struct Touched {
    std::string path;
    int fd;
  };
  std::vector<Touched> touched_;  // index = file id
  std::set<std::tuple<int, std::uint64_t, std::size_t>> saved_;
  bool appendNoted_ = false;
  std::string pending_;  // entries that go out with the next save
};

}  // namespace xb
