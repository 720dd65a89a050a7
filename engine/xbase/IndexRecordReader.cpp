#include "xbase/IndexRecordReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "xbase/Table.h"

namespace xb {

namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;

}  // namespace

IndexRecordReader::~IndexRecordReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool IndexRecordReader::tableAlone() const {
  return table_.accessMode() != 0 || table_.fileLocked();
}

void IndexRecordReader::begin(bool sequential) {
  // A full pass opens the file again: a pack may have put a new one in place.
  if (fd_ >= 0 && sequential) {
    ::close(fd_);
    fd_ = -1;
  }
  sequential_ = sequential;
  blockCount_ = 0;
  if (fd_ < 0 && !tableAlone()) fd_ = ::open(table_.path().c_str(), O_RDONLY | O_CLOEXEC);
}

int IndexRecordReader::read(std::uint32_t recno, std::string& image) {
  if (fd_ < 0 || tableAlone()) return table_.readRecord(recno, image);
  const std::size_t width = static_cast<std::size_t>(table_.recordWidth());
  const off_t base = table_.headerLength();
  if (blockCount_ == 0 || recno < blockFirst_ || recno - blockFirst_ >= blockCount_) {
    const std::size_t records = sequential_ ? std::max<std::size_t>(1, kBlockBytes / width) : 1;
    block_.resize(records * width);
    const ssize_t got =
        ::pread(fd_, block_.data(), block_.size(), base + off_t(recno - 1) * off_t(width));
    blockFirst_ = recno;
    blockCount_ = got > 0 ? static_cast<std::uint32_t>(static_cast<std::size_t>(got) / width) : 0;
    // Past the file's end: an append gathered by this table.
    if (blockCount_ == 0) return table_.readRecord(recno, image);
  }
  image.assign(block_.data() + std::size_t{recno - blockFirst_} * width, width);
  return 0;
}

}  // namespace xb
