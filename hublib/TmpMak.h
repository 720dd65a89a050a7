#pragma once
#include <cstdio>
#include <filesystem>
#include <vector>

namespace hub {

// Temporary files in the temporary-files folder (tmpfile_dir) that remove
// themselves: everything made through one object is closed and deleted when
// the object goes.
class TmpMak {
 public:
  TmpMak() = default;
  ~TmpMak();
  TmpMak(const TmpMak&) = delete;
  TmpMak& operator=(const TmpMak&) = delete;

  // A new empty file open for reading and writing; null when no name was free
  // or the file could not be made.
  std::FILE* tmpfile();

 private:
  struct TempFile {
    std::FILE* stream;
    std::filesystem::path path;
  };
  std::vector<TempFile> files_;
  bool hasTmp_ = false;
};

}  // namespace hub
