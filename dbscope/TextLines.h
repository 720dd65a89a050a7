#pragma once
// The lines of a tab-separated text file, read in large blocks: each line
// ends at LF (or the file's end), is cut at its first CR, and its columns
// are the parts between TABs, viewed in the block without a copy each.
#include <QIODevice>
#include <string>
#include <string_view>
#include <vector>

namespace dbscope {

class TextLines {
 public:
  explicit TextLines(QIODevice& in) : in_(in) {}

  // The next line's columns (one empty column for an empty line); they stay
  // valid until the next call. False at the end of the file; raises with the
  // device's message when a read fails.
  bool Next(std::vector<std::string_view>& columns);

 private:
  // Reads more after the bytes not yet taken; false when nothing came.
  bool more();

  QIODevice& in_;
  std::string block_;
  std::size_t at_ = 0;   // first byte not yet taken
  std::size_t end_ = 0;  // bytes read into block_
};

}  // namespace dbscope
