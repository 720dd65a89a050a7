/*
 * Finds a file whose stored name may differ in case from the one asked for, trying the cheap ways
 * first. find() tests the exact path, then a few usual spellings, then resolves the folder by
 * calling itself, and reads a directory only when all of that fails. Only ASCII letters are
 * folded, so other bytes must match exactly.
 */
#include "xbase/PathCase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace xb::pathcase {

namespace {

bool exists(const std::string& p, struct stat* found = nullptr) {
  struct stat st {};
  return ::stat(p.c_str(), found ? found : &st) == 0;
}

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

// The entry of `dir` whose name equals `name` without regard to case.
std::string findInDir(const std::string& dir, std::string_view name) {
  // An empty `dir` means the path had no folder part, so the current directory is read.
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!d) return {};
  while (dirent* e = ::readdir(d.get())) {
    // If several entries differ only in case, the first one the system lists wins.
    if (equalNoCase(e->d_name, name)) return e->d_name;
  }
  return {};
}

// The name as tables are usually spelled (extension in upper or lower case,
// the whole name in upper or lower case) when one of them is in `folder`:
// a stat each, far cheaper than reading the folder.
std::string likelySpelling(const std::string& folder, std::string_view name, struct stat* found) {
  const std::size_t dot = name.find_last_of('.');
  const std::string_view base = name.substr(0, dot == std::string_view::npos ? name.size() : dot);
  // The extension keeps its dot and is empty when the name has none.
  const std::string_view ext = name.substr(base.size());
  const std::string spellings[] = {std::string(base) + upper(ext), std::string(base) + lower(ext),
                                   upper(name), lower(name)};
  for (std::size_t i = 0; i < std::size(spellings); ++i) {
    const std::string& s = spellings[i];
    // The caller has already tried the name itself, and spellings can coincide: for "FLO.dbf" only
    // "FLO.DBF" and "flo.dbf" cost a stat.
    if (s == name || std::find(spellings, spellings + i, s) != spellings + i) continue;
    if (exists(folder + s, found)) return folder + s;
  }
  return {};
}

}  // namespace

std::string normalize(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::string find(std::string_view path, struct stat* found) {
  std::string p = normalize(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return {};
  if (exists(p, found)) return p;
  const std::size_t slash = p.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : p.substr(0, slash + 1);
  const std::string_view name = std::string_view(p).substr(folder.size());
  if (std::string s = likelySpelling(folder, name, found); !s.empty()) return s;
  // The folder's own case may differ too.
  std::string where = folder;
  // A bare name or one directly under the root has no folder whose case could differ. Otherwise
  // each call drops one component, so the recursion ends.
  if (slash != std::string::npos && slash > 0) {
    where = find(std::string_view(p).substr(0, slash));
    if (where.empty()) return {};
    where += '/';
    // With the folder unchanged, these spellings were tried above.
    if (where != folder) {
      if (exists(where + std::string(name), found)) return where + std::string(name);
      if (std::string s = likelySpelling(where, name, found); !s.empty()) return s;
    }
  }
  const std::string entry = findInDir(where, name);
  if (entry.empty()) return {};
  // An entry can be listed and still fail stat(), such as a dangling link; it is returned with
  // `found` zeroed.
  if (found && !exists(where + entry, found)) *found = {};
  return where + entry;
}

bool hasExtension(std::string_view path, std::string_view ext) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The name must be longer than `ext`, so a file called just ".idx" does not count as having that
  // extension.
  return name.size() > ext.size() && equalNoCase(name.substr(name.size() - ext.size()), ext);
}

}  // namespace xb::pathcase
