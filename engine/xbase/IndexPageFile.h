#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/File.h"
#include "xbase/FileLock.h"
#include "xbase/FileMap.h"
#include "xbase/Journal.h"
#include "xbase/PageSlots.h"

namespace xb {

// The 512-byte pages of one open .CDX or .IDX file, with a page cache and
// the index lock. Pages are read and written only while a hold is taken:
// the outermost hold locks the file (shared to read, exclusive to write) and
// drops the cache when another process changed the file, which it tells by
// the free-list pointer and change counter at bytes 4-11 of page 0. A write
// hold bumps the counter and writes the changed pages before it unlocks.
//
// The first page is also mapped, so a reader can look at the counter without
// a system call: an optimistic read hold whose counter is what it last saw
// works from the cache without the lock (a writer changes pages and counter
// only under the exclusive lock, and writes them all before unlocking, so an
// unchanged counter means the cache is the file). A page it lacks makes it
// take the lock after all; if the counter moved meanwhile it throws
// IndexStale and the caller starts again with a plain hold.
//
// A batch (beginBatch .. endBatch) keeps the lock from its first write hold
// to its end and writes the changed pages, with one bump of the counter, only
// then: other processes wait for the index meanwhile. The table's journal
// keeps the old pages a flush overwrites (setJournal), so a crash at any
// point is rolled back.
class IndexPageFile {
 public:
  static constexpr std::uint32_t kPageSize = 512;
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  IndexPageFile() = default;
  ~IndexPageFile();
  IndexPageFile(const IndexPageFile&) = delete;
  IndexPageFile& operator=(const IndexPageFile&) = delete;

  // 0 or e4open/e4create with the text in error.
  int open(const std::string& path, bool readOnly, std::string& error);
  // Why the last open failed: the errno of the system's open, 0 when none did.
  int openErrno() const { return openErrno_; }
  int create(const std::string& path, std::string& error);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  bool readOnly() const { return readOnly_; }
  const std::string& path() const { return path_; }

  // Who else may use the file, as the table's open mode and locks tell:
  // without other writers reads need neither the lock nor a look at the
  // change counter; without other readers either, writes need no lock.
  void setSharing(bool othersMayWrite, bool othersMayRead);
  // The table's journal keeps the pages a flush overwrites while a change
  // is on.
  void setJournal(Journal* journal) { journal_ = journal; }

  // 0, r4locked when refused, or e4lock/e4permiss.
  int holdRead(const LockPolicy& policy, bool optimistic = false);
  int holdWrite(const LockPolicy& policy);
  // Ends a hold; the outermost write hold flushes (throws IndexFault on a
  // failed write, after unlocking). Without commit (an operation failed
  // half way) the changed pages are dropped unwritten, also by the outer
  // holds, so a half-done change never reaches the file.
  void release(bool commit = true);
  bool holding() const { return depth_ > 0; }
  // A run of reads that counts as one (see ReadRun): once a hold in it
  // found the counter unchanged or read the file again, its further
  // optimistic holds trust the cache without looking at the counter. A
  // page the cache lacks still takes the lock and looks (IndexStale when
  // the file changed).
  void beginRun() { ++runs_; }
  void endRun() {
    // A file opened while a run was on was never told of it.
    if (runs_ > 0 && --runs_ == 0) runChecked_ = false;
  }
  void beginBatch() { batch_ = true; }
  // Tells a write hold that changes wait outside the cache (deferred keys).
  void markChanged() { changed_ = true; }
  // Writes what the batch changed and lets the lock go; throws IndexFault
  // when the write fails (the changes are then lost: reindex).
  void endBatch();
  // Outside holds, before endBatch: the pages the batch's end will write,
  // counter included, go to the journal with its next write (the table's,
  // before its records), so that one sync covers records and keys while
  // the pages still follow the records into the file.
  void keepBatch();
  // Outside holds: drops every page and what a batch gathered, unwritten,
  // and lets a batch's lock go; the next hold reads the file again (the
  // table's journal put its bytes back).
  void discard();
  bool inBatch() const { return batch_; }
  bool writing() const { return depth_ > 0 && writeHold_; }

  // Page access while holding; throws IndexFault for offsets outside the
  // file or failed reads.
  const std::uint8_t* page(std::uint32_t offset);
  // Before a hold: the hold's look at the change counter reads the first
  // pages of the file up to `bytes` (at most kMaxReadAhead: its header, tag
  // directory and tag headers when they lie there) into the cache with the
  // same read; pages it does not bring are read one by one.
  void readAheadAtHold(std::uint32_t bytes) { readAhead_ = bytes; }
  static constexpr std::uint32_t kMaxReadAhead = 8192;
  // A page to decode once: the cached one, or outside write holds its bytes
  // read into a buffer the next such read overwrites, not cached (a reader
  // keeps the decoded node instead; a writer edits the page next, so a write
  // hold caches it).
  const std::uint8_t* pageToDecode(std::uint32_t offset);
  std::uint8_t* writablePage(std::uint32_t offset);
  // A zeroed page, taken from the free list or the end of the file.
  std::uint32_t allocate();
  // Consecutive zeroed pages at the end of the file (tag headers: keeping
  // them in file order keeps the tags in creation order).
  std::uint32_t allocateAtEnd(int pages);
  void free(std::uint32_t offset);
  // Inside a write hold: forgets every page but keeps the change counter,
  // leaving two zeroed header pages and an empty free list. The file is cut
  // to the new size when the hold commits. A rebuild in place lays the file
  // out anew this way without reading any of its old nodes.
  void restart();

  std::uint64_t size() const { return size_; }
  // Changes whenever the cache is dropped: pages may then differ from what
  // was read before (another process wrote). Our own writes leave it: each
  // tree keeps its own pages and knows what it wrote, and a page let go
  // unchanged reads back the same.
  std::uint64_t generation() const { return generation_; }
  // When the cache grew past its limit: writes the changed pages and lets
  // the least recently used go; pointers from page() are invalid afterwards.
  // The outermost release does the same without writing.
  void trim();
  // Pages kept in memory (each tree keeps half as many decoded nodes).
  std::size_t cacheLimit() const { return cacheLimit_; }
  void setCacheLimit(std::size_t pages) { cacheLimit_ = pages < 8 ? 8 : pages; }
  static constexpr std::size_t kDefaultCacheLimit = 65536;  // 32 MB

 private:
  struct Page {
    std::array<std::uint8_t, kPageSize> bytes;
    std::uint32_t offset = kNone;  // kNone: a free slot
    bool dirty = false;
    std::uint64_t lastUse = 0;
  };
  Page& load(std::uint32_t offset);
  // Reads the page at offset from the file into bytes (kPageSize).
  void read(std::uint32_t offset, std::uint8_t* bytes);
  // The page's entry, a new one (bytes unset) when it is not cached.
  Page& entry(std::uint32_t offset);
  // `asRead`: the page holds what the file does there.
  void markDirty(std::uint32_t offset, Page& page, bool asRead = true);
  // Lets the least recently used unchanged pages go once over the limit.
  void evict();
  void revalidate();
  void revalidateHeld();  // revalidate, releasing the hold on a fault
  // Takes the counter from the file's first `got` bytes, with the pages
  // among them.
  void takeHead(const std::uint8_t* head, std::size_t got);
  std::uint64_t mappedStamp();
  // An optimistic hold lacking a page: take the lock, or throw IndexStale.
  void lockForMiss();
  // Bumps the counter and writes the changed pages.
  void commit();
  void bumpCounter();
  void flush();
  // The changed pages in file order.
  std::vector<std::pair<std::uint32_t, Page*>> dirtyInOrder();
  // Their old bytes to the journal (with its next write when `deferred`).
  void keepPages(const std::vector<std::pair<std::uint32_t, Page*>>& dirty, bool deferred);
  bool writeAll(std::uint64_t offset, const std::uint8_t* data, std::size_t n);
  void dropCache();
  void checkOffset(std::uint32_t offset) const;

  int fd_ = -1;
  int openErrno_ = 0;
  bool readOnly_ = false;
  std::string path_;
  PageSlots<Page> cache_;
  std::array<std::uint8_t, kPageSize> once_;  // see pageToDecode
  // The changed pages, so that a commit never looks through the whole cache.
  std::vector<std::uint32_t> dirty_;
  // What the file held at the changed pages, for the journal (slots reused
  // from one flush to the next: no allocation per page).
  struct Original {
    std::array<std::uint8_t, kPageSize> bytes;
    std::uint32_t offset = kNone;
  };
  PageSlots<Original> originals_;
  std::uint64_t tick_ = 0;
  std::size_t cacheLimit_ = kDefaultCacheLimit;
  std::uint64_t size_ = 0;
  std::uint64_t stamp_ = ~0ull;  // bytes 4-11 of page 0 when last seen
  std::uint32_t readAhead_ = 0;  // see readAheadAtHold
  std::uint64_t generation_ = 0;
  int depth_ = 0;
  bool writeHold_ = false;
  bool changed_ = false;
  bool abandoned_ = false;
  bool othersMayWrite_ = true;
  bool othersMayRead_ = true;
  bool locked_ = false;
  bool optimistic_ = false;
  int runs_ = 0;
  bool runChecked_ = false;  // a hold of the run looked at the counter
  LockPolicy policy_;
  FileMap head_;
  Journal* journal_ = nullptr;
  bool batch_ = false;
  bool batchLocked_ = false;   // a batch holds the lock between holds
  bool batchChanged_ = false;  // and has pages to write at its end
  bool truncate_ = false;      // restarted: cut the file at the commit
  bool bumped_ = false;        // keepBatch moved the counter already
};

}  // namespace xb
