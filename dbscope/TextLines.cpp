/*
 * Splits a device's bytes into lines and columns without copying each one out. Next() searches the
 * block for a line end and calls more() while none is found; more() shifts the unread bytes to the
 * front and may grow the block, which is why views from an earlier call become invalid.
 */
#include "TextLines.h"

#include <cstring>
#include <stdexcept>

namespace dbscope {

namespace {

constexpr std::size_t kBlock = 1u << 20;

}  // namespace

bool TextLines::more() {
  // What is left moves to the front; a line longer than the block widens it.
  if (at_ > 0) {
    std::memmove(block_.data(), block_.data() + at_, end_ - at_);
    end_ -= at_;
    at_ = 0;
  }
  if (block_.size() < end_ + kBlock) block_.resize(end_ + kBlock);
  const qint64 got = in_.read(block_.data() + end_, static_cast<qint64>(block_.size() - end_));
  if (got < 0) throw std::runtime_error(in_.errorString().toStdString());
  end_ += static_cast<std::size_t>(got);
  return got > 0;
}

bool TextLines::Next(std::vector<std::string_view>& columns) {
  std::size_t searched = at_;
  const char* lf = nullptr;
  for (;;) {
    lf = static_cast<const char*>(std::memchr(block_.data() + searched, '\n', end_ - searched));
    if (lf != nullptr) break;
    // more() moves the unread bytes to offset 0, and these were already searched: with at_ 100 and
    // end_ 130, the search goes on at 30.
    const std::size_t taken = end_ - at_;
    if (!more()) break;
    searched = taken;
  }
  // A last line without LF still counts; a file that ends in LF gives no extra line.
  if (lf == nullptr && at_ == end_) return false;
  const std::size_t stop = lf ? static_cast<std::size_t>(lf - block_.data()) : end_;
  std::string_view line(block_.data() + at_, stop - at_);
  at_ = lf ? stop + 1 : end_;
  if (const std::size_t cr = line.find('\r'); cr != std::string_view::npos)
    line = line.substr(0, cr);
  columns.clear();
  for (;;) {
    const std::size_t tab = line.find('\t');
    // Empty parts are kept, so a TAB at the end of a line yields one more empty column.
    columns.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return true;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace dbscope
