#include "xbase/MemoFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"

namespace xb {

namespace memoheader {

int parse(std::string_view bytes, MemoHeader& out, std::string& error) {
  if (bytes.size() < kSize) {
    error = "memo file is shorter than its header";
    return e4memoCorrupt;
  }
  out.nextFree = bytes::getU32BE(bytes.data());
  out.blockSize = bytes::getU16BE(bytes.data() + 6);
  if (out.blockSize == 0) {
    // Some writers keep the size as a 32-bit number at 4-7.
    out.blockSize = bytes::getU32BE(bytes.data() + 4);
  }
  if (out.blockSize == 0 || out.blockSize > 0xFFFF) {
    error = "memo file has no valid block size";
    return e4memoCorrupt;
  }
  return 0;
}

std::string build(const MemoHeader& h) {
  std::string out(kSize, '\0');
  bytes::putU32BE(out.data(), h.nextFree);
  bytes::putU16BE(out.data() + 6, static_cast<std::uint16_t>(h.blockSize));
  return out;
}

std::uint32_t firstBlock(std::uint32_t blockSize) {
  return static_cast<std::uint32_t>((kSize + blockSize - 1) / blockSize);
}

}  // namespace memoheader

namespace {
constexpr std::size_t kBlockHeader = 8;
}

int MemoFile::open(const std::string& path, bool writable, std::string& error) {
  path_ = path;
  if (!file_.open(path, writable)) {
    error = "cannot open memo file " + path + ": " + std::strerror(errno);
    return e4open;
  }
  char head[memoheader::kSize];
  std::int64_t got = file_.readSome(0, head, sizeof head);
  MemoHeader h;
  int rc = memoheader::parse(std::string_view(head, got < 0 ? 0 : static_cast<std::size_t>(got)), h,
                             error);
  if (rc != 0) {
    error += " (" + path + ")";
    file_.close();
    return rc;
  }
  blockSize_ = h.blockSize;
  return 0;
}

int MemoFile::initialize(const File& file, std::uint32_t blockSize, std::string& error) {
  if (blockSize == 0 || blockSize > 0xFFFF) {
    error = "memo block size " + std::to_string(blockSize) + " is not valid";
    return e4create;
  }
  MemoHeader h{memoheader::firstBlock(blockSize), blockSize};
  std::string bytes = memoheader::build(h);
  // The file reaches the first block, so its length is next free x size.
  bytes.resize(static_cast<std::size_t>(h.nextFree) * blockSize, '\0');
  if (!file.writeAt(0, bytes.data(), bytes.size())) {
    error = std::string("cannot write a memo file header: ") + std::strerror(errno);
    return e4write;
  }
  return 0;
}

int MemoFile::readHeaderOfBlock(std::uint32_t block, std::uint32_t& type, std::uint32_t& len,
                                std::string& error) const {
  std::int64_t size = file_.size();
  std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_;
  char head[kBlockHeader];
  if (block < memoheader::firstBlock(blockSize_) || size < 0 ||
      at + kBlockHeader > static_cast<std::uint64_t>(size) ||
      !file_.readAt(at, head, sizeof head)) {
    error = "memo block " + std::to_string(block) + " lies outside the memo file " + path_;
    return e4memoCorrupt;
  }
  type = bytes::getU32BE(head);
  len = bytes::getU32BE(head + 4);
  if (at + kBlockHeader + len > static_cast<std::uint64_t>(size)) {
    error = "memo at block " + std::to_string(block) + " runs past the end of " + path_;
    return e4memoCorrupt;
  }
  return 0;
}

int MemoFile::length(std::uint32_t block, std::uint32_t& len, std::string& error) const {
  len = 0;
  if (block == 0) return 0;
  std::uint32_t type = 0;
  return readHeaderOfBlock(block, type, len, error);
}

int MemoFile::read(std::uint32_t block, std::string& out, std::string& error,
                   std::uint32_t* type) const {
  out.clear();
  if (block == 0) return 0;
  std::uint32_t kind = 0, len = 0;
  if (int rc = readHeaderOfBlock(block, kind, len, error); rc != 0) return rc;
  if (type) *type = kind;
  out.resize(len);
  std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_ + kBlockHeader;
  if (len > 0 && !file_.readAt(at, out.data(), len)) {
    out.clear();
    error = "cannot read memo block " + std::to_string(block) + " of " + path_;
    return e4read;
  }
  return 0;
}

int MemoFile::write(std::string_view data, std::uint32_t type, const LockPolicy& policy,
                    std::uint32_t& block, std::string& error) {
  block = 0;
  if (data.empty()) return 0;
  if (data.size() > 0xFFFFFFFFull - kBlockHeader) {
    error = "memo is too long";
    return e4memoCorrupt;
  }
  int rc = filelock::lock(file_.fd(), lockoffset::kMemo, 1, LockMode::Exclusive, policy);
  if (rc != 0) return rc;
  struct Unlock {
    int fd;
    ~Unlock() { filelock::unlock(fd, lockoffset::kMemo, 1); }
  } unlockAtEnd{file_.fd()};

  char head[8];
  std::int64_t size = file_.size();
  if (size < 0 || !file_.readAt(0, head, sizeof head)) {
    error = "cannot read the header of " + path_;
    return e4read;
  }
  // Never trust a next-free block that points inside the used part of the
  // file: a stale header would make us overwrite live memos.
  std::uint64_t next = bytes::getU32BE(head);
  std::uint64_t end = (static_cast<std::uint64_t>(size) + blockSize_ - 1) / blockSize_;
  next = std::max({next, end, static_cast<std::uint64_t>(memoheader::firstBlock(blockSize_))});
  std::uint64_t total = kBlockHeader + data.size();
  std::uint64_t blocks = (total + blockSize_ - 1) / blockSize_;
  if (next + blocks > 0xFFFFFFFFull) {
    error = "memo file " + path_ + " is full";
    return e4memoCorrupt;
  }
  std::vector<char> buf(blocks * blockSize_, '\0');
  bytes::putU32BE(buf.data(), type);
  bytes::putU32BE(buf.data() + 4, static_cast<std::uint32_t>(data.size()));
  std::memcpy(buf.data() + kBlockHeader, data.data(), data.size());
  char nextFree[4];
  bytes::putU32BE(nextFree, static_cast<std::uint32_t>(next + blocks));
  // The data first, then the header that hands the space out.
  if (!file_.writeAt(next * blockSize_, buf.data(), buf.size()) ||
      !file_.writeAt(0, nextFree, sizeof nextFree)) {
    error = "cannot write memo file " + path_ + ": " + std::strerror(errno);
    return e4write;
  }
  block = static_cast<std::uint32_t>(next);
  return 0;
}

}  // namespace xb
