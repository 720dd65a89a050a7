#pragma once
#include <string>
#include <string_view>

#include "xbase/File.h"

// File names around a table, and the temporary files through which a table
// is created or rebuilt: written beside the target, then renamed into place.
namespace xb::tablefiles {

// The path with backslashes as slashes and `ext` added when the file name
// has no extension.
std::string withDefaultExtension(std::string_view path, std::string_view ext);
// File name without folder and extension.
std::string baseName(std::string_view path);
// The path with its extension replaced.
std::string replaceExtension(std::string_view path, std::string_view ext);
// The memo file name for a table file, its extension in the same case.
std::string memoNameFor(std::string_view dbfPath);
// Makes a rename in `path`'s folder durable.
void syncFolderOf(const std::string& path);

class TempFile {
 public:
  // A temporary file beside `target` (nothing when target is empty).
  explicit TempFile(std::string target);
  ~TempFile();  // removes the file unless installed
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the file under a fresh name. false with `error` filled.
  bool create(std::string& error);
  // Puts the file in place: replacing `target` when `overwrite`, else only
  // when it does not exist (EEXIST then). 0 or an errno value.
  int install(const std::string& target, bool overwrite, std::string& error);

  const std::string& path() const { return path_; }
  File& file() { return file_; }

 private:
  std::string path_;
  File file_;
  bool exists_ = false;
};

}  // namespace xb::tablefiles
