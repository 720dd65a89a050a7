#include "xbase/Journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"
#include "xbase/FileLock.h"
#include "xbase/TableFiles.h"

namespace xb {

namespace {

// Journals of the first form have no change number: their entries follow
// the mark and are checksummed on their own. Read, never written.
constexpr char kMagicFirst[] = "XBJRNL01";
constexpr char kMagic[] = "XBJRNL02";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kHeadSize = kMagicSize + 8;  // mark, change number
constexpr std::size_t kEntryHead = 8;              // body length, checksum
// A journal grown past this by a bulk run is cut back at its commit.
constexpr std::uint64_t kKeepSize = 1u << 20;
// Changes wait for the journal lock as long as it takes: it is held only
// for the length of one change (or a bulk run), never while waiting for
// anything a user holds.
constexpr LockPolicy kJournalPolicy{-1, 1};

std::uint32_t checksumFirst(std::string_view body) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : body) h = (h ^ c) * 16777619u;
  return h;
}

// Eight bytes a step: the journal checksums every page it keeps.
std::uint32_t checksum(std::uint64_t serial, std::string_view body) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ serial;
  std::size_t i = 0;
  for (; i + 8 <= body.size(); i += 8) {
    h = (h ^ bytes::getU64LE(body.data() + i)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < body.size(); ++i) h = (h ^ static_cast<unsigned char>(body[i])) * 0x100000001B3ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

std::string osError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// A number no earlier change of this journal used: entries they left
// further on in the file then fail this change's checksum.
std::uint64_t nextSerial() {
  static std::uint64_t base = [] {
    std::random_device rd;
    return (std::uint64_t{rd()} << 32) ^ rd() ^ (std::uint64_t(::getpid()) << 20);
  }();
  return ++base;
}

bool marked(const char* head) {
  return std::memcmp(head, kMagic, kMagicSize) == 0 ||
         std::memcmp(head, kMagicFirst, kMagicSize) == 0;
}

}  // namespace

Journal::~Journal() {
  if (active_) unlock();
  clearTouched();
}

std::string Journal::pathFor(const std::string& tablePath) {
  std::filesystem::path p(tablePath);
  const std::string ext = p.extension().string();
  // Same case as the table's extension, as for the production index.
  const bool upper = !ext.empty() && std::isupper(static_cast<unsigned char>(ext.back()));
  p.replace_extension(upper ? ".JNL" : ".jnl");
  return p.string();
}

bool Journal::hotOnDisk(const std::string& tablePath) {
  File f;
  char head[kMagicSize];
  return f.open(pathFor(tablePath), false) && f.readAt(0, head, sizeof head) && marked(head);
}

void Journal::setup(const std::string& tablePath, int tableFd, bool durable) {
  path_ = pathFor(tablePath);
  folder_ = std::filesystem::path(tablePath).parent_path().string();
  tableFd_ = tableFd;
  durable_ = durable;
}

bool Journal::openFile(std::string& error) {
  if (file_.isOpen()) return true;
  // Made by the first save of a change; what an earlier change left in it
  // fails this change's checksum.
  int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  const bool made = fd < 0 && errno == ENOENT;
  if (made) fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = osError("cannot make the journal " + path_);
    return false;
  }
  file_ = File(fd);
  head_.reset();
  if (made) madeFile();
  return true;
}

bool Journal::openExisting() {
  int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  // A table opened for reading may lie where it cannot write: it only
  // needs to know whether a dead writer left a change.
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  file_ = File(fd);
  head_.reset();
  return true;
}

bool Journal::openIfThere(std::string& error) {
  if (!file_.isOpen() && !openExisting()) {
    if (errno != ENOENT) error = osError("cannot open the journal " + path_);
    return false;
  }
  // The mark through a mapping: no system call per change. (The file is
  // never cut below its head, and removed only when no one else has the
  // table open, so the mapping stays the file's.)
  if (const char* p = head_.at(file_.fd(), 0, kMagicSize)) return marked(p);
  char head[kMagicSize];
  const std::int64_t got = file_.readSome(0, head, sizeof head);
  if (got < 0) error = osError("cannot read the journal " + path_);
  return got == static_cast<std::int64_t>(sizeof head) && marked(head);
}

void Journal::madeFile() {
  // A journal whose name the folder forgets in a power loss would leave the
  // change it protects half made: with durable the name is made to last.
  if (durable_) tablefiles::syncFolderOf(path_);
}

void Journal::unlock() {
  filelock::unlock(tableFd_, lockoffset::kJournal, 1);
  active_ = false;
}

int Journal::begin(std::string& error, bool wait) {
  if (active_) return 0;
  if (!wait) {
    if (!filelock::tryLock(tableFd_, lockoffset::kJournal, 1, LockMode::Exclusive)) return r4locked;
  } else if (filelock::lock(tableFd_, lockoffset::kJournal, 1, LockMode::Exclusive,
                            kJournalPolicy) != 0) {
    error = "cannot lock the journal of " + path_;
    return e4lock;
  }
  active_ = true;
  // Another writer may have cut the journal since our last change.
  writer_.forgetLength();
  clearTouched();
  forgetSaved();
  pending_.clear();
  appendNoted_ = false;
  end_ = 0;
  first_ = false;
  serial_ = nextSerial();
  // A mark under our lock: its writer died.
  const bool hot = openIfThere(error);
  if (!error.empty()) {
    unlock();
    return e4write;
  }
  return hot ? 1 : 0;
}

int Journal::readHot(Hot& hot, std::string& error) {
  const std::int64_t size = file_.size();
  std::string all(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (!all.empty() && !file_.readAt(0, all.data(), all.size())) {
    error = osError("cannot read the journal " + path_);
    return e4read;
  }
  hot = Hot{};
  // The recovery's saves start the file ids afresh.
  clearTouched();
  forgetSaved();
  pending_.clear();
  std::size_t at = 0;
  const bool first =
      all.size() >= kMagicSize && std::memcmp(all.data(), kMagicFirst, kMagicSize) == 0;
  if (first || (all.size() >= kHeadSize && std::memcmp(all.data(), kMagic, kMagicSize) == 0)) {
    at = first ? kMagicSize : kHeadSize;
    first_ = first;
    if (!first) serial_ = bytes::getU64LE(all.data() + kMagicSize);
    // Entries up to the first torn one: that one was being written when
    // the writer died, so the region it would keep was not touched yet.
    while (at + kEntryHead <= all.size()) {
      const std::uint32_t length = bytes::getU32LE(all.data() + at);
      if (length == 0 || at + kEntryHead + length > all.size()) break;
      const std::string_view body(all.data() + at + kEntryHead, length);
      if (sumOf(body) != bytes::getU32LE(all.data() + at + 4)) break;
      const char kind = body[0];
      if (kind == 'F' && body.size() >= 4) {
        const std::size_t n = static_cast<unsigned char>(body[2]) |
                              static_cast<std::size_t>(static_cast<unsigned char>(body[3])) << 8;
        hot.files.emplace_back(body.substr(4, n));
      } else if (kind == 'S' && body.size() >= 10) {
        const std::size_t id = static_cast<unsigned char>(body[1]);
        if (id < hot.files.size())
          hot.saves.push_back(
              {hot.files[id], bytes::getU64LE(body.data() + 2), std::string(body.substr(10))});
      } else if (kind == 'A' && body.size() >= 5) {
        if (hot.firstAppended == 0) hot.firstAppended = bytes::getU32LE(body.data() + 1);
      } else if (kind == 'D' && body.size() >= 5) {
        hot.done.push_back(bytes::getU32LE(body.data() + 1));
      }
      hot.segment.resize(hot.saves.size(), hot.done.size());
      at += kEntryHead + length;
    }
  } else {
    at = 0;  // no whole head: nothing was kept, so nothing was touched
  }
  end_ = at;
  if (at > 0 && !file_.truncate(end_)) {
    error = osError("cannot cut the journal " + path_);
    return e4write;
  }
  if (at > 0) writer_.cutTo(end_);
  // The recovery's own saves name their files afresh after these.
  for (const std::string& name : hot.files) touched_.push_back({name, -1});
  for (auto& s : hot.saves) s.name = (std::filesystem::path(folder_) / s.name).string();
  for (auto& f : hot.files) f = (std::filesystem::path(folder_) / f).string();
  if (hot.firstAppended != 0) appendNoted_ = true;
  return 0;
}

std::uint32_t Journal::sumOf(std::string_view body) const {
  return first_ ? checksumFirst(body) : checksum(serial_, body);
}

void Journal::addEntry(std::string& out, std::string_view body) const {
  const std::size_t at = out.size();
  out.resize(at + kEntryHead);
  out += body;
  sealEntry(out, at);
}

void Journal::sealEntry(std::string& out, std::size_t at) const {
  const std::string_view body(out.data() + at + kEntryHead, out.size() - at - kEntryHead);
  bytes::putU32LE(out.data() + at, static_cast<std::uint32_t>(body.size()));
  bytes::putU32LE(out.data() + at + 4, sumOf(body));
}

int Journal::append(std::string& out, std::string& error) {
  if (!openFile(error)) return e4write;
  if (end_ == 0) {
    char head[kHeadSize];
    std::memcpy(head, kMagic, kMagicSize);
    bytes::putU64LE(head + kMagicSize, serial_);
    out.insert(0, head, sizeof head);
  }
  if (!writeAt(end_, out.data(), out.size()) || (durable_ && ::fdatasync(file_.fd()) != 0)) {
    error = osError("cannot write the journal " + path_);
    return e4write;
  }
  end_ += out.size();
  wrote_ = true;
  return 0;
}

bool Journal::writeAt(std::uint64_t offset, const void* data, std::size_t n) {
  return durable_ ? file_.writeAt(offset, data, n) : writer_.write(file_.fd(), offset, data, n);
}

int Journal::fileId(const std::string& path, int fd, std::string& error) {
  for (std::size_t i = 0; i < touched_.size(); ++i)
    if (touched_[i].fd == fd && touched_[i].path == path) return static_cast<int>(i);
  if (touched_.size() >= 255) {
    error = "too many files in one change of " + path_;
    return -e4write;
  }
  const std::string name = std::filesystem::path(path).filename().string();
  std::string body = "F";
  body += static_cast<char>(touched_.size());
  body += static_cast<char>(name.size() & 0xFF);
  body += static_cast<char>((name.size() >> 8) & 0xFF);
  body += name;
  // Goes out with the first save of the file: one write of the journal.
  addEntry(pending_, body);
  touched_.push_back({path, fd});
  return static_cast<int>(touched_.size() - 1);
}

int Journal::save(const std::string& path, int fd, std::uint64_t offset, std::size_t n,
                  std::string& error) {
  const Region region{offset, n};
  return saveRegions(path, fd, &region, 1, error, false);
}

int Journal::save(const std::string& path, int fd, const Region& region, std::string& error,
                  bool deferred) {
  return saveRegions(path, fd, &region, 1, error, deferred);
}

int Journal::save(const std::string& path, int fd, const std::vector<Region>& regions,
                  std::string& error, bool deferred) {
  return saveRegions(path, fd, regions.data(), regions.size(), error, deferred);
}

int Journal::saveRegions(const std::string& path, int fd, const Region* regions, std::size_t count,
                         std::string& error, bool deferred) {
  if (!active_) return 0;
  const int id = fileId(path, fd, error);
  if (id < 0) return -id;
  // Entries are made in place after what waits already (a run under the
  // lock makes one per write: no buffer of their own).
  const std::size_t before = pending_.size();
  for (const Region* r = regions; r != regions + count; ++r) {
    if (saved_.size() <= static_cast<std::size_t>(id)) saved_.resize(id + 1);
    if (!saved_[id].add(r->offset, r->n)) continue;
    const std::size_t at = pending_.size();
    const std::size_t head = at + kEntryHead + 10;
    pending_.resize(head);
    char* body = pending_.data() + at + kEntryHead;
    body[0] = 'S';
    body[1] = static_cast<char>(id);
    bytes::putU64LE(body + 2, r->offset);
    if (r->original) {
      pending_.append(static_cast<const char*>(r->original), r->n);
    } else {
      pending_.resize(head + r->n);
      const ssize_t got = ::pread(fd, pending_.data() + head, r->n, static_cast<off_t>(r->offset));
      if (got < 0) {
        pending_.resize(before);
        error = osError("cannot read " + path + " for the journal");
        return e4read;
      }
      // Bytes past the end are new: nothing to put back there.
      pending_.resize(got == 0 ? at : head + static_cast<std::size_t>(got));
      if (got == 0) continue;
    }
    sealEntry(pending_, at);
  }
  // Notes waiting for a save (the first appended record) go out even when
  // every region was kept already: the caller is about to write.
  return deferred ? 0 : writePending(error);
}

int Journal::writePending(std::string& error) {
  if (!active_ || pending_.empty()) return 0;
  const int rc = append(pending_, error);
  pending_.clear();
  return rc;
}

void Journal::noteAppend(std::uint32_t recno) {
  if (!active_ || appendNoted_) return;
  char body[5] = {'A'};
  bytes::putU32LE(body + 1, recno);
  appendNoted_ = true;
  addEntry(pending_, std::string_view(body, sizeof body));
}

int Journal::markDone(std::uint32_t recno, std::span<const int> files, std::string& error) {
  if (!active_) return 0;
  char body[5] = {'D'};
  bytes::putU32LE(body + 1, recno);
  addEntry(pending_, std::string_view(body, sizeof body));
  if (int rc = writePending(error); rc != 0) return rc;
  // Each file's regions are kept apart, so a long run under the lock does
  // not walk every page it kept at each write.
  for (std::size_t id = 0; id < touched_.size() && id < saved_.size(); ++id)
    if (std::find(files.begin(), files.end(), touched_[id].fd) != files.end()) saved_[id].clear();
  return 0;
}

int Journal::commit(std::string& error) {
  if (!active_) return 0;
  int rc = 0;
  if (durable_) {
    for (const Touched& t : touched_)
      if (t.fd >= 0 && ::fdatasync(t.fd) != 0 && rc == 0) {
        error = osError("cannot sync " + t.path);
        rc = e4write;
      }
    if (syncLost_ && rc == 0) {
      error = "cannot sync the files of " + path_ + ": a closed file could not be kept";
      rc = e4write;
    }
  }
  // The mark goes only once the files are whole: until then a crash rolls
  // back. With durable the wipe itself is made to last: a mark that came
  // back after a power loss would undo the change.
  if (rc == 0 && end_ > 0) {
    static const char kWiped[kMagicSize] = {};
    bool ok = writeAt(0, kWiped, kMagicSize);
    if (ok && end_ > kKeepSize) {
      ok = file_.truncate(kHeadSize);
      writer_.cutTo(kHeadSize);
    }
    if (!ok || (durable_ && ::fdatasync(file_.fd()) != 0)) {
      error = osError("cannot close the journal " + path_);
      rc = e4write;
    }
  }
  end_ = 0;
  first_ = false;
  clearTouched();
  forgetSaved();
  pending_.clear();
  appendNoted_ = false;
  unlock();
  return rc;
}

void Journal::fileClosing(int fd) {
  if (!active_ || fd < 0) return;
  for (Touched& t : touched_) {
    if (t.fd != fd || t.owned) continue;
    t.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    t.owned = t.fd >= 0;
    if (!t.owned) syncLost_ = true;
  }
}

void Journal::forgetSaved() {
  for (KeptRegions& k : saved_) k.clear();
}

void Journal::clearTouched() {
  for (const Touched& t : touched_)
    if (t.owned) ::close(t.fd);
  touched_.clear();
  syncLost_ = false;
}

void Journal::abandon() {
  if (active_) unlock();
}

void Journal::close() {
  if (active_) {
    std::string ignored;
    commit(ignored);
  }
  // The last to close leaves no journal behind: only when no one else has
  // the table open (they may hold the file), under the lock (no change is
  // on), and never one left marked (a failed commit: it stays for recovery).
  char head[kMagicSize];
  if ((wrote_ || watching_) && file_.isOpen() &&
      !filelock::heldByOthers(tableFd_, lockoffset::kOpeners, 1, LockMode::Exclusive) &&
      filelock::tryLock(tableFd_, lockoffset::kJournal, 1, LockMode::Exclusive)) {
    if (!(file_.readAt(0, head, sizeof head) && marked(head))) ::unlink(path_.c_str());
    filelock::unlock(tableFd_, lockoffset::kJournal, 1);
  }
  head_.reset();
  writer_.reset();
  wrote_ = false;
  watching_ = false;
  file_.close();
}

bool Journal::watch(bool make) {
  if (!file_.isOpen() && !openExisting()) {
    // None yet: each read looks for it (a writer makes it with its first
    // change). Making it here at once would cost a file made and removed
    // for every open; it is made once reads are many enough to map it.
    watching_ = make;
    looks_ = 0;
    return false;
  }
  watching_ = true;
  const char* p = head_.at(file_.fd(), 0, kMagicSize);
  return p && marked(p);
}

bool Journal::lookForFile() {
  // A look at the name costs less than an open that fails.
  if (++looks_ < FileMap::kReadsBeforeMap)
    return ::access(path_.c_str(), F_OK) == 0 && openExisting();
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    file_ = File(fd);
    head_.reset();
    wrote_ = true;
    madeFile();
    return true;
  }
  if (errno == EEXIST) return openExisting();
  // None can be made here: no writer with our rights can leave one either.
  watching_ = false;
  return false;
}

bool Journal::markedNow() {
  if (!watching_ || active_) return false;
  if (!file_.isOpen() && !lookForFile()) return false;
  if (const char* p = head_.at(file_.fd(), 0, kMagicSize)) return marked(p);
  // Shorter than a head: nothing is marked. It is given one only when the
  // head is to be mapped, which needs the bytes there.
  if (head_.mapsNext()) giveHead();
  return false;
}

void Journal::giveHead() {
  // Under the lock: a writer writes its head while it holds it.
  if (!filelock::tryLock(tableFd_, lockoffset::kJournal, 1, LockMode::Exclusive)) return;
  static const char kUnmarked[kHeadSize] = {};
  if (file_.size() < static_cast<std::int64_t>(kHeadSize)) file_.writeAt(0, kUnmarked, kHeadSize);
  filelock::unlock(tableFd_, lockoffset::kJournal, 1);
}

}  // namespace xb
