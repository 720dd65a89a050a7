/*
 * Builds file names that sit beside a table and runs the life of a temporary file that takes a
 * target's place. The name helpers normalize the path first and count a dot as an extension only
 * after the last slash. A TempFile goes through create(), writing by way of file(), then
 * install(), and exists_ says whether the destructor still has a file to remove.
 */
#include "xbase/TableFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "xbase/PathCase.h"

namespace xb::tablefiles {

namespace {

std::size_t nameStart(std::string_view p) {
  std::size_t slash = p.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// In "data.v2/AUT" the dot at 4 lies before the name's start at 8, so the name has no extension.
std::size_t extensionDot(std::string_view p) {
  std::size_t start = nameStart(p);
  std::size_t dot = p.find_last_of('.');
  return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}

}  // namespace

std::string withDefaultExtension(std::string_view path, std::string_view ext) {
  std::string p = pathcase::normalize(path);
  if (extensionDot(p) == std::string::npos) p += ext;
  return p;
}

std::string baseName(std::string_view path) {
  std::string p = pathcase::normalize(path);
  std::size_t start = nameStart(p);
  std::size_t dot = extensionDot(p);
  return p.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

std::string replaceExtension(std::string_view path, std::string_view ext) {
  std::string p = pathcase::normalize(path);
  std::size_t dot = extensionDot(p);
  if (dot != std::string::npos) p.resize(dot);
  return p + std::string(ext);
}

// Only the extension's first letter is looked at: ".DBF" gives ".FPT", while ".dbf" or no
// extension gives ".fpt".
std::string memoNameFor(std::string_view dbfPath) {
  std::string p = pathcase::normalize(dbfPath);
  std::size_t dot = extensionDot(p);
  bool upperExt =
      dot != std::string::npos && dot + 1 < p.size() && p[dot + 1] >= 'A' && p[dot + 1] <= 'Z';
  return replaceExtension(p, upperExt ? ".FPT" : ".fpt");
}

void syncFolderOf(const std::string& path) {
  std::size_t start = nameStart(path);
  std::string dir = start == 0 ? "." : path.substr(0, start);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

TempFile::TempFile(std::string target) : path_(std::move(target)) {}

TempFile::~TempFile() {
  file_.close();
  // Until create() succeeds path_ still names the target itself, so this test also keeps the
  // target from being unlinked.
  if (exists_) ::unlink(path_.c_str());
}

bool TempFile::create(std::string& error) {
  std::string base = path_;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate =
        base + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    if (file_.createNew(candidate)) {
      path_ = candidate;
      exists_ = true;
      return true;
    }
    // Only a taken name is worth another number; a different error ends the search at once.
    if (errno != EEXIST) {
      error = "cannot create " + candidate + ": " + std::strerror(errno);
      return false;
    }
  }
  error = "cannot find a free temporary name beside " + base;
  return false;
}

int TempFile::install(const std::string& target, bool overwrite, std::string& error) {
  int rc = 0;
  if (overwrite) {
    rc = ::rename(path_.c_str(), target.c_str()) == 0 ? 0 : errno;
  } else {
    // link() never replaces: a file made meanwhile by someone else stays.
    rc = ::link(path_.c_str(), target.c_str()) == 0 ? 0 : errno;
    // The link leaves the file under two names, so the temporary one is dropped.
    if (rc == 0) ::unlink(path_.c_str());
  }
  if (rc != 0) {
    // EEXIST leaves `error` untouched: the caller tells it by the returned code.
    if (rc != EEXIST) error = "cannot put " + target + " in place: " + std::strerror(rc);
    return rc;
  }
  // Cleared only on success, so the destructor still removes a file that could not be installed.
  exists_ = false;
  syncFolderOf(target);
  return 0;
}

}  // namespace xb::tablefiles
