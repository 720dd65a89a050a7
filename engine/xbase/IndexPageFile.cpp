/*
 * Keeps an index file's pages in a cache and shares the file with other processes through one lock
 * and a change counter in page 0. Work goes on inside nested holds: taking one compares the file's
 * stamp (bytes 4-11 of page 0) with stamp_ and drops the cache when they differ. Pages are then
 * read or changed in memory, and the outermost release writes the changed ones. In a batch the
 * lock and the changed pages outlive the single holds until endBatch commits them. A stamp_ of
 * ~0ull means the file's state is unknown, so the next hold outside a locked batch looks at the
 * file again.
 */
#include "xbase/IndexPageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "xbase/Codes.h"
#include "xbase/IndexFault.h"

namespace xb {

namespace {

// Bytes of neighbouring pages written at once.
constexpr std::size_t kWriteRun = 1u << 20;

// Free-list links are little-endian on every host, unlike the change counter, which is big-endian:
// 05 00 00 00 reads as 5.
std::uint32_t readLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

void writeLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Bytes 4-11 as one number (a reader compares it at every step).
std::uint64_t stampOf(const std::uint8_t* page0) {
  // The bytes count as big-endian on every host, so the free-list head fills the upper half and
  // the counter the lower one: a counter stored as 00 00 00 05 gives 5 in the low 32 bits.
  std::uint64_t s;
  std::memcpy(&s, page0 + 4, sizeof s);
  return std::endian::native == std::endian::little ? __builtin_bswap64(s) : s;
}

}  // namespace

IndexPageFile::~IndexPageFile() {
  close();
}

int IndexPageFile::open(const std::string& path, bool readOnly, std::string& error) {
  close();
  fd_ = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  // errno is kept at once, before building the message can change it.
  openErrno_ = fd_ < 0 ? errno : 0;
  if (fd_ < 0) {
    error = "Cannot open index file " + path + ": " + std::strerror(openErrno_);
    return e4open;
  }
  path_ = path;
  readOnly_ = readOnly;
  return 0;
}

int IndexPageFile::create(const std::string& path, std::string& error) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error = "Cannot create index file " + path + ": " + std::strerror(errno);
    return e4create;
  }
  path_ = path;
  readOnly_ = false;
  return 0;
}

void IndexPageFile::close() {
  // A change that wrote here syncs the file at its commit all the same.
  if (fd_ >= 0 && journal_) journal_->fileClosing(fd_);
  if (fd_ >= 0) ::close(fd_);  // also drops the index lock
  fd_ = -1;
  depth_ = 0;
  locked_ = false;
  optimistic_ = false;
  batch_ = batchLocked_ = batchChanged_ = false;
  truncate_ = false;
  head_.reset();
  dropCache();
  stamp_ = ~0ull;
  readAhead_ = 0;
}

void IndexPageFile::setSharing(bool othersMayWrite, bool othersMayRead) {
  // Once others could write, what is cached may be old: look once more.
  if (othersMayWrite_ && !othersMayWrite) stamp_ = ~0ull;
  othersMayWrite_ = othersMayWrite;
  othersMayRead_ = othersMayRead;
}

std::uint64_t IndexPageFile::mappedStamp() {
  const char* p = head_.at(fd_, 0, 12);
  return p ? stampOf(reinterpret_cast<const std::uint8_t*>(p)) : ~0ull;
}

// A nested hold only counts up. An outer one takes the first way that applies: under the batch's
// lock, optimistically without a lock, or with a shared lock and a fresh look at the stamp when
// others may write.
int IndexPageFile::holdRead(const LockPolicy& policy, bool optimistic) {
  if (depth_ > 0) {
    ++depth_;
    return 0;
  }
  writeHold_ = false;
  if (batchLocked_) {
    // The batch's lock keeps everyone else out: the cache is the file.
    depth_ = 1;
    return 0;
  }
  const bool check = othersMayWrite_ || stamp_ == ~0ull;
  // An optimistic hold needs cached pages and a known stamp that still matches the file. Within a
  // run (runs_ above 0) the first successful check serves the later holds too, until dropCache
  // clears runChecked_.
  if (check && optimistic && !cache_.empty() && stamp_ != ~0ull &&
      (runChecked_ || mappedStamp() == stamp_)) {
    depth_ = 1;
    optimistic_ = true;
    // Kept for lockForMiss, which takes the lock later if a page turns out not to be cached.
    policy_ = policy;
    runChecked_ = runs_ > 0;
    return 0;
  }
  if (check) {
    int rc = filelock::lock(fd_, lockoffset::kIndex, 1, LockMode::Shared, policy);
    if (rc != 0) return rc;
  }
  // locked_ and depth_ are set before the check, because a failing revalidateHeld calls release,
  // which does nothing at depth 0 and unlocks only when locked_ is set.
  locked_ = check;
  depth_ = 1;
  if (check) {
    revalidateHeld();
    runChecked_ = runs_ > 0;
  }
  return 0;
}

void IndexPageFile::revalidateHeld() {
  // A hold that cannot read the file's state is given back before the fault
  // goes on.
  try {
    revalidate();
  } catch (...) {
    release();
    throw;
  }
}

// Turns an optimistic hold into a locked one before the file is read. If the stamp moved
// meanwhile, pages already served belong to an older state and cannot be mixed with new ones,
// hence IndexStale. The hold still counts and owns the lock then, so it has to be released as
// usual.
void IndexPageFile::lockForMiss() {
  optimistic_ = false;
  if (filelock::lock(fd_, lockoffset::kIndex, 1, LockMode::Shared, policy_) != 0)
    throw IndexFault(e4lock, "Cannot lock index file " + path_);
  locked_ = true;
  if (mappedStamp() != stamp_) throw IndexStale{};
}

int IndexPageFile::holdWrite(const LockPolicy& policy) {
  if (readOnly_) return e4permiss;
  if (depth_ > 0) {
    // A read hold cannot be turned into a write hold: two processes doing
    // so at once would wait on each other.
    if (!writeHold_) return e4lock;
    ++depth_;
    return 0;
  }
  writeHold_ = true;
  changed_ = false;
  if (batchLocked_) {
    depth_ = 1;
    return 0;
  }
  const bool check = othersMayWrite_ || stamp_ == ~0ull;
  // Readers alone are reason enough to lock, since they must not see half-written pages, but only
  // other writers can make the cache old.
  const bool lock = check || othersMayRead_;
  if (lock) {
    int rc = filelock::lock(fd_, lockoffset::kIndex, 1, LockMode::Exclusive, policy);
    if (rc != 0) {
      writeHold_ = false;
      return rc;
    }
  }
  locked_ = lock;
  depth_ = 1;
  if (check) revalidateHeld();
  return 0;
}

// Adds one to the big-endian counter in bytes 8-11 of page 0: 00 00 00 FF becomes 00 00 01 00, and
// FF FF FF FF wraps to zero. Going through writablePage makes page 0 part of the next flush.
void IndexPageFile::bumpCounter() {
  std::uint8_t* p0 = writablePage(0);
  std::uint32_t counter =
      std::uint32_t(p0[8]) << 24 | std::uint32_t(p0[9]) << 16 | std::uint32_t(p0[10]) << 8 | p0[11];
  ++counter;
  for (int i = 0; i < 4; ++i) p0[8 + i] = static_cast<std::uint8_t>(counter >> (8 * (3 - i)));
}

// The counter goes up before the flush so that it is written with the pages it announces. The file
// is cut only after the new pages are written, and stamp_ is taken last, so that the next hold
// does not mistake this change for someone else's.
void IndexPageFile::commit() {
  if (!bumped_) bumpCounter();
  bumped_ = false;
  flush();
  const std::uint8_t* p0 = page(0);
  if (truncate_) {
    truncate_ = false;
    if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0)
      throw IndexFault(e4write, "Cannot cut index file " + path_ + ": " + std::strerror(errno));
  }
  stamp_ = stampOf(p0);
}

void IndexPageFile::release(bool commitChanges) {
  if (depth_ == 0) return;
  // One abandoned hold spoils the whole nest: the outermost release drops the changes even if it
  // is itself asked to commit.
  if (!commitChanges) abandoned_ = true;
  if (--depth_ > 0) return;
  optimistic_ = false;
  bool failed = false;
  std::string text;
  if (abandoned_) {
    // A batch loses what it gathered with the cache: the file then needs a
    // rebuild, as after a crash inside the batch.
    dropCache();
    stamp_ = ~0ull;
    batchLocked_ = batchChanged_ = false;
  } else if (writeHold_ && batch_) {
    // From here the lock taken by holdWrite stays, and later holds go ahead without locking or
    // checking.
    batchLocked_ = true;
    batchChanged_ = batchChanged_ || changed_;
    // A long batch writes its pages now and then; the counter waits for
    // its end, and the lock keeps readers away from the half-written file.
    if (dirty_.size() >= cacheLimit_ / 2) {
      try {
        flush();
      } catch (const IndexFault& f) {
        failed = true;
        text = f.what();
        dropCache();
        stamp_ = ~0ull;
        batchLocked_ = batchChanged_ = false;
      }
    }
  } else if (writeHold_ && changed_) {
    try {
      commit();
    } catch (const IndexFault& f) {
      failed = true;
      text = f.what();
      dropCache();
    }
  }
  changed_ = false;
  abandoned_ = false;
  writeHold_ = false;
  evict();
  if (!batchLocked_) {
    if (locked_) filelock::unlock(fd_, lockoffset::kIndex, 1);
    locked_ = false;
  }
  // The fault waits until the flags are reset and the lock is given back; thrown earlier, it would
  // leave others locked out.
  if (failed) throw IndexFault(e4write, text);
}

// Hands the batch's changed pages to the journal ahead of endBatch, without writing them. The
// counter is raised first so that page 0 is among them, and bumped_ keeps commit from raising it a
// second time.
void IndexPageFile::keepBatch() {
  if (!batchLocked_ || !batchChanged_ || depth_ > 0 || bumped_) return;
  bumpCounter();
  bumped_ = true;
  keepPages(dirtyInOrder(), true);
}

void IndexPageFile::endBatch() {
  batch_ = false;
  if (!batchLocked_ || depth_ > 0) return;
  batchLocked_ = false;
  bool failed = false;
  std::string text;
  if (batchChanged_) {
    batchChanged_ = false;
    try {
      commit();
    } catch (const IndexFault& f) {
      failed = true;
      text = f.what();
      dropCache();
      stamp_ = ~0ull;
    }
  }
  if (locked_) filelock::unlock(fd_, lockoffset::kIndex, 1);
  locked_ = false;
  if (failed) throw IndexFault(e4write, text);
}

// Forgets unwritten changes and gives up the batch and its lock. An open hold makes it do nothing.
void IndexPageFile::discard() {
  if (depth_ > 0) return;
  dropCache();
  stamp_ = ~0ull;
  batch_ = batchLocked_ = batchChanged_ = false;
  if (locked_) filelock::unlock(fd_, lockoffset::kIndex, 1);
  locked_ = false;
}

void IndexPageFile::revalidate() {
  // The read-ahead serves one check: a single read brings the stamp and the first pages together.
  // The first 12 bytes are zeroed beforehand, so an empty file gives a stamp of 0 rather than
  // stray memory.
  if (readAhead_ > 0) {
    std::uint8_t head[kMaxReadAhead];
    std::memset(head, 0, 12);
    const std::size_t want = std::clamp<std::size_t>(readAhead_, 12, kMaxReadAhead);
    readAhead_ = 0;
    const ssize_t got = ::pread(fd_, head, want, 0);
    if (got < 0) throw IndexFault(e4read, "Cannot read index file " + path_);
    takeHead(head, static_cast<std::size_t>(got));
    return;
  }
  std::uint8_t head[12] = {};
  const ssize_t got = ::pread(fd_, head, sizeof head, 0);
  if (got < 0) throw IndexFault(e4read, "Cannot read index file " + path_);
  // Only the stamp was read, so a length of 0 tells takeHead to cache no pages.
  takeHead(head, 0);
}

void IndexPageFile::takeHead(const std::uint8_t* head, std::size_t got) {
  std::uint64_t stamp = stampOf(head);
  // The size only changes with the counter (or when it was never read).
  if (stamp != stamp_ || cache_.empty()) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw IndexFault(e4read, "Cannot read index file " + path_);
    size_ = static_cast<std::uint64_t>(st.st_size);
    dropCache();
    stamp_ = stamp;
  }
  // Read under the same lock as the counter: they are the file's pages now.
  for (std::size_t at = 0; at + kPageSize <= got && at + kPageSize <= size_; at += kPageSize) {
    const auto offset = static_cast<std::uint32_t>(at);
    // A page still cached here survived the stamp check, so it is kept rather than overwritten.
    if (cache_.find(offset)) continue;
    Page& p = entry(offset);
    std::memcpy(p.bytes.data(), head + at, kPageSize);
    p.lastUse = ++tick_;
  }
}

// Changed pages and their kept originals go too, so unwritten work is lost. Callers that need the
// file looked at again also set stamp_ to ~0ull.
void IndexPageFile::dropCache() {
  runChecked_ = false;
  truncate_ = false;
  bumped_ = false;
  cache_.clear();
  dirty_.clear();
  originals_.clear();
  ++generation_;
}

void IndexPageFile::evict() {
  if (cache_.size() <= cacheLimit_) return;
  // Down to three quarters, so that one pass serves many loads: the oldest
  // unchanged pages go.
  std::vector<std::uint64_t> ticks;
  ticks.reserve(cache_.size());
  for (const Page& p : cache_.all())
    if (p.offset != kNone && !p.dirty) ticks.push_back(p.lastUse);
  // With a limit of 100 and 120 pages cached, 120 - 75 = 45 pages go. Changed pages are not
  // counted in ticks, so the cache may stay above its limit when most pages are changed.
  const std::size_t excess = std::min(cache_.size() - cacheLimit_ / 4 * 3, ticks.size());
  if (excess == 0) return;
  std::nth_element(ticks.begin(), ticks.begin() + static_cast<std::ptrdiff_t>(excess - 1),
                   ticks.end());
  const std::uint64_t cutoff = ticks[excess - 1];
  for (Page& p : cache_.all())
    if (p.offset != kNone && !p.dirty && p.lastUse <= cutoff) cache_.release(p);
}

void IndexPageFile::checkOffset(std::uint32_t offset) const {
  // The sum is made in 64 bits, so an offset near 4 GiB cannot wrap round to a small number and
  // pass.
  if (offset % kPageSize != 0 || std::uint64_t(offset) + kPageSize > size_)
    throwDamage(path_, "page pointer " + std::to_string(offset) + " outside the file");
}

// Finds or adds the slot only. A new slot's bytes and lastUse are the caller's to fill in.
IndexPageFile::Page& IndexPageFile::entry(std::uint32_t offset) {
  if (Page* p = cache_.find(offset)) return *p;
  Page& p = cache_.add(offset);
  p.dirty = false;
  return p;
}

IndexPageFile::Page& IndexPageFile::load(std::uint32_t offset) {
  if (Page* p = cache_.find(offset)) {
    p->lastUse = ++tick_;
    return *p;
  }
  // The lock comes before the offset check and the read, because size_ and the file's bytes go
  // with the cached pages only while the stamp holds.
  if (optimistic_) lockForMiss();
  checkOffset(offset);
  Page& p = entry(offset);
  try {
    read(offset, p.bytes.data());
  } catch (...) {
    // Left in the cache, the unfilled slot would be found next time and taken for the page.
    cache_.release(p);
    throw;
  }
  p.lastUse = ++tick_;
  return p;
}

void IndexPageFile::read(std::uint32_t offset, std::uint8_t* bytes) {
  if (::pread(fd_, bytes, kPageSize, offset) != static_cast<ssize_t>(kPageSize))
    throw IndexFault(e4read, "Cannot read index file " + path_);
}

// Under a read hold a page not in the cache goes to the once_ buffer and is not cached, so its
// bytes last only until the next such miss. A write hold uses the cache, where a change to the
// page will be made.
const std::uint8_t* IndexPageFile::pageToDecode(std::uint32_t offset) {
  if (writeHold_) return page(offset);
  if (Page* p = cache_.find(offset)) {
    p->lastUse = ++tick_;
    return p->bytes.data();
  }
  if (optimistic_) lockForMiss();
  checkOffset(offset);
  read(offset, once_.data());
  return once_.data();
}

void IndexPageFile::markDirty(std::uint32_t offset, Page& page, bool asRead) {
  // Each page enters dirty_ once, which lets flush write it once.
  if (page.dirty) return;
  dirty_.push_back(offset);
  // A page as read is what the file holds: the journal keeps it from here
  // rather than reading it back.
  if (asRead && journal_ && journal_->active() && !originals_.find(offset))
    originals_.add(offset).bytes = page.bytes;
  page.dirty = true;
}

const std::uint8_t* IndexPageFile::page(std::uint32_t offset) {
  return load(offset).bytes.data();
}

std::uint8_t* IndexPageFile::writablePage(std::uint32_t offset) {
  Page& p = load(offset);
  // Marking comes before the pointer is handed out, since the original for the journal has to be
  // copied before the caller changes the bytes.
  markDirty(offset, p);
  changed_ = true;
  return p.bytes.data();
}

std::uint32_t IndexPageFile::allocateAtEnd(int pages) {
  // A write torn by a crash can leave part of a page at the end: new pages
  // start after it, where a page pointer can reach them.
  size_ = (size_ + kPageSize - 1) / kPageSize * kPageSize;
  // A file of two and a half pages was rounded up to three, so the first new page starts at 3 *
  // kPageSize. The file itself grows only at the flush; until then these pages exist only in the
  // cache, where evict spares them as changed.
  std::uint32_t first = static_cast<std::uint32_t>(size_);
  for (int i = 0; i < pages; ++i) {
    const std::uint32_t offset = first + static_cast<std::uint32_t>(i) * kPageSize;
    Page& p = entry(offset);
    p.bytes.fill(0);
    p.lastUse = ++tick_;
    // New and changed: the file's bytes there are not these.
    markDirty(offset, p, false);
  }
  size_ += std::uint64_t(pages) * kPageSize;
  changed_ = true;
  return first;
}

// Takes the first page of the free list, whose head is in bytes 4-7 of page 0 and whose pages link
// through their first four bytes. If the head is A and A links to B, page 0 gets B and A is
// returned zeroed. A head of 0 or kNone means an empty list.
std::uint32_t IndexPageFile::allocate() {
  std::uint32_t head = readLe32(page(0) + 4);
  if (head == 0 || head == kNone) return allocateAtEnd(1);
  std::uint8_t* p = writablePage(head);
  std::uint32_t next = readLe32(p);
  writeLe32(writablePage(0) + 4, next);
  std::memset(p, 0, kPageSize);
  return head;
}

// Empties the index down to two zeroed pages but carries the counter over: starting again from
// zero could bring back a stamp another process still holds with old pages.
void IndexPageFile::restart() {
  std::uint8_t counter[4] = {};
  if (size_ >= kPageSize) std::memcpy(counter, page(0) + 8, sizeof counter);
  dropCache();
  size_ = 0;
  allocateAtEnd(2);
  std::uint8_t* p0 = writablePage(0);
  writeLe32(p0 + 4, kNone);
  std::memcpy(p0 + 8, counter, sizeof counter);
  // Set after dropCache, which clears it. The old tail is cut off at the commit.
  truncate_ = true;
}

// Puts the page at the front of the free list, with kNone as the link when the list was empty. The
// page must not be on the list already: freed twice in a row, it would link to itself.
void IndexPageFile::free(std::uint32_t offset) {
  std::uint32_t head = readLe32(page(0) + 4);
  std::uint8_t* p = writablePage(offset);
  std::memset(p, 0, kPageSize);
  writeLe32(p, head == 0 ? kNone : head);
  writeLe32(writablePage(0) + 4, offset);
}

std::vector<std::pair<std::uint32_t, IndexPageFile::Page*>> IndexPageFile::dirtyInOrder() {
  std::vector<std::pair<std::uint32_t, Page*>> dirty;
  dirty.reserve(dirty_.size());
  // The lookup finds every page, because evict leaves changed ones in the cache.
  for (std::uint32_t offset : dirty_) dirty.emplace_back(offset, cache_.find(offset));
  std::sort(dirty.begin(), dirty.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return dirty;
}

void IndexPageFile::keepPages(const std::vector<std::pair<std::uint32_t, Page*>>& dirty,
                              bool deferred) {
  if (!journal_ || !journal_->active() || dirty.empty()) return;
  std::vector<Journal::Region> regions;
  regions.reserve(dirty.size());
  for (const auto& d : dirty) {
    const Original* kept = originals_.find(d.first);
    // A null pointer stands for a page with no copy kept in memory, such as one new at the end of
    // the file.
    regions.push_back({d.first, kPageSize, kept ? kept->bytes.data() : nullptr});
  }
  std::string error;
  if (journal_->save(path_, fd_, regions, error, deferred) != 0) throw IndexFault(e4write, error);
}

void IndexPageFile::flush() {
  // In file order, neighbouring pages in one write: a build writes
  // thousands of them. Pages kept by keepBatch are not kept twice.
  const auto dirty = dirtyInOrder();
  // The journal must have the old bytes before they are overwritten; a fault here stops the flush
  // before its first write.
  keepPages(dirty, false);
  // After the write these copies no longer match the file, so a later change must keep a new one.
  for (const auto& d : dirty)
    if (Original* kept = originals_.find(d.first)) originals_.release(*kept);
  std::vector<std::uint8_t> run;
  for (std::size_t i = 0; i < dirty.size();) {
    std::size_t j = i;
    run.clear();
    // Pages 0, 1, 2 and 5 make two writes, one of three pages and one of a single page. A long
    // stretch is split once a run reaches kWriteRun.
    while (j < dirty.size() && dirty[j].first == dirty[i].first + (j - i) * kPageSize &&
           run.size() < kWriteRun) {
      run.insert(run.end(), dirty[j].second->bytes.begin(), dirty[j].second->bytes.end());
      ++j;
    }
    if (!writeAll(dirty[i].first, run.data(), run.size()))
      throw IndexFault(e4write, "Cannot write index file " + path_ + ": " + std::strerror(errno));
    for (; i < j; ++i) dirty[i].second->dirty = false;
  }
  dirty_.clear();
}

bool IndexPageFile::writeAll(std::uint64_t offset, const std::uint8_t* data, std::size_t n) {
  writehook::run(fd_, offset, data, n);
  return writeInPages(fd_, offset, data, n);
}

// Writing first turns changed pages into ones evict may drop. changed_ stays set, so the outermost
// release still raises the counter.
void IndexPageFile::trim() {
  if (cache_.size() <= cacheLimit_) return;
  if (writeHold_) flush();
  evict();
}

}  // namespace xb
