#pragma once
#include <filesystem>
#include <string>

namespace launcher {

// The parameter record's fields the launcher reads, as stored (bytes of the
// program's code page, trailing blanks kept).
struct SysMastValues {
  bool found = false;  // false: no such record
  std::string elsVer, priVer, bakPath, cusStr;
};

enum class SysMastRow {
  First,      // the first record in the order of tag SYS_MAST
  Record001,  // the record with SEQ_NO "001"
};

// Reads SYS_MAST of the data directory in the order of its tag: 0, or -1
// when the table or its tag cannot be opened (no message).
int readSysMast(const std::filesystem::path& dataDir, SysMastRow row, SysMastValues& out);

}  // namespace launcher
