#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace xb {

class Table;

// Reads a table's records as they are in the file now, for index work.
// The table's own reads may come from a read-ahead block that another
// process's write has made stale; a key taken from such a copy would be
// wrong. While the table is opened exclusively or locked whole nothing can
// change under it, so its own reads (which also see appends not yet
// written) serve; otherwise the file is read directly. Records past the
// file's end are appends this table has gathered, also read from the table.
class IndexRecordReader {
 public:
  explicit IndexRecordReader(Table& table) : table_(table) {}
  ~IndexRecordReader();
  IndexRecordReader(const IndexRecordReader&) = delete;
  IndexRecordReader& operator=(const IndexRecordReader&) = delete;

  // Starts a pass: forgets what was read before. A sequential pass reads
  // ahead in large blocks and opens the file anew (pack replaces it).
  void begin(bool sequential);
  // 0, or a negative code (reported by the table).
  int read(std::uint32_t recno, std::string& image);

 private:
  bool tableAlone() const;

  Table& table_;
  int fd_ = -1;
  bool sequential_ = false;
  std::vector<char> block_;
  std::uint32_t blockFirst_ = 0;
  std::uint32_t blockCount_ = 0;
};

}  // namespace xb
