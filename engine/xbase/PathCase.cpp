#include "xbase/PathCase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace xb::pathcase {

namespace {

bool exists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// The entry of `dir` whose name equals `name` without regard to case.
std::string findInDir(const std::string& dir, std::string_view name) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!d) return {};
  while (dirent* e = ::readdir(d.get())) {
    if (equalNoCase(e->d_name, name)) return e->d_name;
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
  for (char& c : out) c = upperAscii(c);
  return out;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

std::string find(std::string_view path) {
  std::string p = normalize(path);
  if (p.empty()) return {};
  if (exists(p)) return p;
  // Walk the components, fixing the case of each one that is missing.
  std::string built = p[0] == '/' ? "/" : "";
  std::size_t pos = p[0] == '/' ? 1 : 0;
  while (pos <= p.size()) {
    std::size_t slash = p.find('/', pos);
    if (slash == std::string::npos) slash = p.size();
    std::string_view part(p.data() + pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string candidate = built + std::string(part);
    if (!exists(candidate)) {
      std::string name = findInDir(built, part);
      if (name.empty()) return {};
      candidate = built + name;
    }
    built = candidate;
    if (slash < p.size()) built += '/';
  }
  return built;
}

bool hasExtension(std::string_view path, std::string_view ext) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.size() > ext.size() && equalNoCase(name.substr(name.size() - ext.size()), ext);
}

}  // namespace xb::pathcase
