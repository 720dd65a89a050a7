// Positioning in natural order and reading records. Records in the file are
// read through a shared mapping of it, so that a read sees what any process
// last wrote and a walk costs no system call per record; gathered appends
// are read from their own buffer.
#include <algorithm>
#include <cstring>

#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/FieldCodec.h"
#include "xbase/Table.h"

namespace xb {

void Table::blankBuffer() {
  ++bufferStamp_;
  buffer_[0] = ' ';
  for (const FieldInfo& f : header_.fields) fieldcodec::blank(f, buffer_.data() + f.offset);
  if (header_.hasNullFlags)
    fieldcodec::blank(header_.nullFlags, buffer_.data() + header_.nullFlags.offset);
  dropPendingMemos();
}

void Table::setEof() {
  recno_ = count_ + 1;
  eof_ = true;
  bof_ = false;
  changed_ = false;
  blankBuffer();
}

int Table::leaveRecord() {
  if (appending_) {
    // An append that was started but never appended is dropped.
    appending_ = false;
    changed_ = false;
    dropPendingMemos();
    return 0;
  }
  if (changed_ && !eof_ && recno_ >= 1 && recno_ <= count_) {
    int rc = write();
    // A read-only table can never take the change: it is reported once and
    // dropped, so that the caller can move on.
    if (rc != 0 && readOnly_) changed_ = false;
    return rc;
  }
  changed_ = false;
  return 0;
}

int Table::loadRecord(std::uint32_t recno) {
  if (int rc = rollBackDeadWriter(); rc != 0) {
    blankBuffer();
    return rc;
  }
  const char* src = recordAt(recno);
  if (src == nullptr) {
    blankBuffer();
    return fail(e4read, "cannot read record " + std::to_string(recno) + " of " + path_);
  }
  std::memcpy(buffer_.data(), src, header_.recordLength);
  dropPendingMemos();
  ++bufferStamp_;
  recno_ = recno;
  eof_ = false;
  bof_ = false;
  changed_ = false;
  return 0;
}

int Table::beginReadRun(bool forward, std::size_t records) {
  if (int rc = rollBackDeadWriter(); rc != 0) return rc;
  if (readRuns_++ == 0) map_.openWindow(records * header_.recordLength, forward);
  return 0;
}

void Table::endReadRun() {
  if (--readRuns_ == 0) map_.closeWindow();
}

const char* Table::recordAt(std::uint32_t recno) {
  const std::uint32_t width = header_.recordLength;
  if (!appendBuffer_.empty() && recno >= appendFirst_)
    return appendBuffer_.data() + std::size_t{recno - appendFirst_} * width;
  const std::uint32_t inFile = appendBuffer_.empty() ? count_ : appendFirst_ - 1;
  if (recno < 1 || recno > inFile) return nullptr;
  // A record another process wrote may point at memos it wrote too.
  if (!soleWriter()) dropMemoWindow();
  if (const char* p = map_.at(file_.fd(), offsetOf(recno), width)) return p;
  // A file system that refuses the mapping: read the record itself.
  unmapped_.resize(width);
  return file_.readAt(offsetOf(recno), unmapped_.data(), width) ? unmapped_.data() : nullptr;
}

int Table::top() {
  if (int rc = leaveRecord(); rc != 0) return rc;
  refreshCount();
  if (count_ == 0) {
    setEof();
    bof_ = true;
    return r4eof;
  }
  return loadRecord(1);
}

int Table::bottom() {
  if (int rc = leaveRecord(); rc != 0) return rc;
  refreshCount();
  if (count_ == 0) {
    setEof();
    bof_ = true;
    return r4eof;
  }
  return loadRecord(count_);
}

int Table::goEof() {
  if (int rc = leaveRecord(); rc != 0) return rc;
  refreshCount();
  setEof();
  return r4eof;
}

int Table::go(std::uint32_t recno) {
  if (int rc = leaveRecord(); rc != 0) return rc;
  if (recno < 1 || recno > count_) refreshCount();
  if (recno < 1 || recno > count_) {
    if (!engine_.settings.errGo) return r4entry;
    return fail(e4read, "record " + std::to_string(recno) + " is not in " + path_ + " (" +
                            std::to_string(count_) + " records)");
  }
  return loadRecord(recno);
}

int Table::skip(std::int32_t n) {
  if (int rc = leaveRecord(); rc != 0) return rc;
  if (n == 0) return eof_ ? r4eof : 0;
  std::int64_t target = static_cast<std::int64_t>(recno_) + n;
  if (target < 1) {
    if (recordCount() == 0) {
      setEof();
      bof_ = true;
      return r4bof;
    }
    if (int rc = loadRecord(1); rc != 0) return rc;
    bof_ = true;
    return r4bof;
  }
  if (target > count_) refreshCount();
  if (target > count_) {
    setEof();
    return r4eof;
  }
  return loadRecord(static_cast<std::uint32_t>(target));
}

int Table::readRecord(std::uint32_t recno, std::string& image) {
  if (int rc = rollBackDeadWriter(); rc != 0) return rc;
  if (recno < 1 || recno > count_) refreshCount();
  const char* p = recno >= 1 && recno <= count_ ? recordAt(recno) : nullptr;
  if (p == nullptr)
    return fail(e4read, "cannot read record " + std::to_string(recno) + " of " + path_);
  image.assign(p, header_.recordLength);
  return 0;
}

int Table::refresh() {
  appending_ = false;
  changed_ = false;
  dropPendingMemos();
  if (int rc = flushAppends(); rc != 0) return rc;
  refreshCount();
  if (!eof_ && recno_ >= 1 && recno_ <= count_) return loadRecord(recno_);
  return 0;
}

}  // namespace xb
