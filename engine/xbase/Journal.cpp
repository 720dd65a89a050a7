#include "xbase/Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"
#include "xbase/FileLock.h"
#include "xbase/TableFiles.h"

namespace xb {

namespace {

constexpr char kMagic[] = "XBJRNL01";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kEntryHead = 8;  // body length, checksum
// Changes wait for the journal lock as long as it takes: it is held only
// for the length of one change (or a bulk run), never while waiting for
// anything a user holds.
constexpr LockPolicy kJournalPolicy{-1, 1};

std::uint32_t checksum(std::string_view body) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : body) h = (h ^ c) * 16777619u;
  return h;
}

std::string entry(const std::string& body) {
  std::string out(kEntryHead, '\0');
  bytes::putU32LE(out.data(), static_cast<std::uint32_t>(body.size()));
  bytes::putU32LE(out.data() + 4, checksum(body));
  return out + body;
}

std::string osError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

Journal::~Journal() {
  if (active_) unlock();
}

std::string Journal::pathFor(const std::string& tablePath) {
  std::filesystem::path p(tablePath);
  const std::string ext = p.extension().string();
  // Same case as the table's extension, as for the production index.
  const bool upper = !ext.empty() && std::isupper(static_cast<unsigned char>(ext.back()));
  p.replace_extension(upper ? ".JNL" : ".jnl");
  return p.string();
}

void Journal::setup(const std::string& tablePath, int tableFd, bool durable) {
  path_ = pathFor(tablePath);
  folder_ = std::filesystem::path(tablePath).parent_path().string();
  tableFd_ = tableFd;
  durable_ = durable;
}

bool Journal::openFile(std::string& error) {
  if (file_.isOpen()) return true;
  // Made by the first save of a change (a journal that a crash left empty
  // is simply made again).
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = osError("cannot make the journal " + path_);
    return false;
  }
  file_ = File(fd);
  return true;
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
  touched_.clear();
  saved_.clear();
  pending_.clear();
  appendNoted_ = false;
  end_ = 0;
  file_.close();
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || st.st_size == 0) return 0;
  // Entries under our lock: their writer died.
  const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = osError("cannot open the journal " + path_);
    unlock();
    return e4write;
  }
  file_ = File(fd);
  return 1;
}

int Journal::readHot(Hot& hot, std::string& error) {
  const std::int64_t size = file_.size();
  std::string all(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (!all.empty() && !file_.readAt(0, all.data(), all.size())) {
    error = osError("cannot read the journal " + path_);
    return e4read;
  }
  hot = Hot{};
  std::size_t at = 0;
  if (all.size() >= kMagicSize && std::memcmp(all.data(), kMagic, kMagicSize) == 0) {
    at = kMagicSize;
    // Entries up to the first torn one: that one was being written when
    // the writer died, so the region it would keep was not touched yet.
    while (at + kEntryHead <= all.size()) {
      const std::uint32_t length = bytes::getU32LE(all.data() + at);
      if (length == 0 || at + kEntryHead + length > all.size()) break;
      const std::string_view body(all.data() + at + kEntryHead, length);
      if (checksum(body) != bytes::getU32LE(all.data() + at + 4)) break;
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
      }
      at += kEntryHead + length;
    }
  } else {
    at = 0;  // no whole header: nothing was kept, so nothing was touched
  }
  end_ = at;
  if (!file_.truncate(end_)) {
    error = osError("cannot cut the journal " + path_);
    return e4write;
  }
  // The recovery's own saves name their files afresh after these.
  for (const std::string& name : hot.files) touched_.push_back({name, -1});
  for (auto& s : hot.saves) s.name = (std::filesystem::path(folder_) / s.name).string();
  for (auto& f : hot.files) f = (std::filesystem::path(folder_) / f).string();
  if (hot.firstAppended != 0) appendNoted_ = true;
  return 0;
}

int Journal::append(const std::string& body, std::string& error) {
  if (!openFile(error)) return e4write;
  std::string out;
  if (end_ == 0) out.assign(kMagic, kMagicSize);
  out += body;
  if (!file_.writeAt(end_, out.data(), out.size()) || (durable_ && ::fdatasync(file_.fd()) != 0)) {
    error = osError("cannot write the journal " + path_);
    return e4write;
  }
  end_ += out.size();
  return 0;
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
  pending_ += entry(body);
  touched_.push_back({path, fd});
  return static_cast<int>(touched_.size() - 1);
}

int Journal::save(const std::string& path, int fd, std::uint64_t offset, std::size_t n,
                  std::string& error) {
  return save(path, fd, {{offset, n}}, error);
}

int Journal::save(const std::string& path, int fd,
                  const std::vector<std::pair<std::uint64_t, std::size_t>>& regions,
                  std::string& error) {
  if (!active_) return 0;
  const int id = fileId(path, fd, error);
  if (id < 0) return -id;
  std::string out;
  std::string body;
  for (const auto& [offset, n] : regions) {
    if (!saved_.emplace(id, offset, n).second) continue;
    body.assign("S");
    body += static_cast<char>(id);
    body.resize(body.size() + 8);
    bytes::putU64LE(body.data() + 2, offset);
    const std::size_t head = body.size();
    body.resize(head + n);
    const ssize_t got = ::pread(fd, body.data() + head, n, static_cast<off_t>(offset));
    if (got < 0) {
      error = osError("cannot read " + path + " for the journal");
      return e4read;
    }
    // Bytes past the end are new: nothing to put back there.
    body.resize(head + static_cast<std::size_t>(got));
    if (got > 0) out += entry(body);
  }
  if (out.empty()) return 0;
  out.insert(0, pending_);
  pending_.clear();
  return append(out, error);
}

void Journal::noteAppend(std::uint32_t recno) {
  if (!active_ || appendNoted_) return;
  std::string body = "A";
  body.resize(5);
  bytes::putU32LE(body.data() + 1, recno);
  appendNoted_ = true;
  pending_ += entry(body);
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
  }
  // Removed only once the files are whole: until then a crash rolls back.
  // With durable the removal itself is made to last: a journal that came
  // back after a power loss would undo the change.
  if (rc == 0 && file_.isOpen()) {
    file_.close();
    if (::unlink(path_.c_str()) != 0) {
      error = osError("cannot remove the journal " + path_);
      rc = e4write;
    } else if (durable_) {
      tablefiles::syncFolderOf(path_);
    }
  }
  end_ = 0;
  touched_.clear();
  saved_.clear();
  pending_.clear();
  appendNoted_ = false;
  unlock();
  return rc;
}

void Journal::close() {
  if (active_) {
    std::string ignored;
    commit(ignored);
  }
  file_.close();
}

}  // namespace xb
