/*
 * Each successful creation is recorded in files_ or indexes_, and the destructor works through
 * these lists. The object keeps ownership of the streams and tables it hands out, so callers must
 * not close them. addTag works on the table made last, so it has to follow the tmpfile call for
 * its table.
 */
#include "hublib/TmpMak.h"

#include <fcntl.h>
#include <unistd.h>

#include "hublib/Globals.h"
#include "hublib/TempName.h"

namespace hub {

namespace fs = std::filesystem;

TmpMak::~TmpMak() {
  for (const TempFile& f : files_) {
    // An entry holds either a stream or a table, the other being null; it is closed before its
    // path is unlinked.
    if (f.stream) std::fclose(f.stream);
    if (f.table) {
      d4close(f.table);
      // The memo file goes with its table.
      std::error_code ec;
      fs::remove(fs::path(f.path).replace_extension(".fpt"), ec);
    }
    ::unlink(f.path.c_str());
  }
  for (const fs::path& p : indexes_) ::unlink(p.c_str());
}

fs::path TmpMak::freePath() const {
  const fs::path folder(tmpfile_dir);
  const auto name = mk_temp_in(folder, {}, -1);
  // An empty path tells both tmpfile overloads that no free name was found.
  return name ? folder / *name : fs::path();
}

std::FILE* TmpMak::tmpfile() {
  // Set before anything can fail, so addTag's check asks whether a file was requested, not whether
  // one was made.
  hasTmp_ = true;
  const fs::path path = freePath();
  if (path.empty()) return nullptr;
  // Exclusive create: a name another program took meanwhile is not shared.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "w+b");
  if (!stream) {
    ::close(fd);
    ::unlink(path.c_str());
    return nullptr;
  }
  files_.push_back({stream, nullptr, path});
  return stream;
}

DATA4* TmpMak::tmpfile(const FIELD4INFO* fields) {
  hasTmp_ = true;
  if (!cb_) return nullptr;
  const fs::path path = freePath();
  if (path.empty()) return nullptr;
  // The name was tested without regard to extension, so the table's .dbf and its .fpt are both
  // free.
  const fs::path file = fs::path(path).replace_extension(".dbf");
  DATA4* table = d4create(cb_, file.c_str(), fields, nullptr);
  if (!table) return nullptr;
  files_.push_back({nullptr, table, file});
  lastTable_ = table;
  return table;
}

INDEX4* TmpMak::addTag(const TAG4INFO* tags) {
  if (!hasTmp_) reportCheck("P0tmpmk", __LINE__, "has_tmp !=1");
  if (!lastTable_) return nullptr;
  INDEX4* index = i4create(lastTable_, nullptr, tags);
  if (index) indexes_.push_back(i4fileName(index));
  return index;
}

}  // namespace hub
