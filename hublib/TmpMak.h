#pragma once
#include <cstdio>
#include <filesystem>
#include <vector>

#include "compat/Data4.h"

namespace hub {

// Temporary files, tables and indexes in the temporary-files folder
// (tmpfile_dir) that remove themselves: everything made through one object is
// closed and deleted when the object goes.
class TmpMak {
 public:
  TmpMak() = default;
  ~TmpMak();
  TmpMak(const TmpMak&) = delete;
  TmpMak& operator=(const TmpMak&) = delete;

  // The engine object that makes the tables.
  void assignCB(Code4& cb) { cb_ = &cb; }
  // A new empty file open for reading and writing; null when no name was free
  // or the file could not be made.
  std::FILE* tmpfile();
  // A new table of those fields; null on failure.
  DATA4* tmpfile(const FIELD4INFO* fields);
  // The production index of the last table made, with those tags (the tag
  // list is not changed); null on failure or when no table was made.
  INDEX4* addTag(const TAG4INFO* tags);

 private:
  struct TempFile {
    std::FILE* stream;
    DATA4* table;
    std::filesystem::path path;
  };
  std::filesystem::path freePath() const;

  Code4* cb_ = nullptr;
  std::vector<TempFile> files_;
  std::vector<std::filesystem::path> indexes_;
  DATA4* lastTable_ = nullptr;
  bool hasTmp_ = false;
};

}  // namespace hub
