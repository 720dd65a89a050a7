/*
 * Turns a table name from a client into a path under one folder, or refuses it with a reason.
 * resolve() normalizes the name, strips the folder from an absolute one with below(), matches it
 * against the files on disk, and has inside() check the result.
 */
#include "DataDirectory.h"

#include "xbase/PathCase.h"

namespace xbsrv {

namespace fs = std::filesystem;

DataDirectory::DataDirectory(const fs::path& root) {
  std::error_code ec;
  fs::path canonical = fs::canonical(root, ec);
  root_ = (ec ? root : canonical).string();
  given_ = fs::absolute(root, ec).lexically_normal().string();
  for (std::string* s : {&root_, &given_})
    while (s->size() > 1 && s->back() == '/') s->pop_back();
}

// The character after the prefix must be a slash: with the folder /srv/data, /srv/data/a.dbf gives
// a.dbf, while /srv/database/a.dbf does not match.
std::optional<std::string> DataDirectory::below(const std::string& path) const {
  for (const std::string& r : {root_, given_})
    if (path.size() > r.size() && path[r.size()] == '/' &&
        xb::pathcase::equalNoCase(std::string_view(path).substr(0, r.size()), r))
      return path.substr(r.size() + 1);
  return std::nullopt;
}

bool DataDirectory::inside(const fs::path& p) const {
  std::error_code ec;
  // Resolves links in the part that exists and accepts a missing tail, so the name of a file still
  // to be created can be checked too.
  const std::string real = fs::weakly_canonical(p, ec).string();
  if (ec) return false;
  return real.size() > root_.size() + 1 && real.compare(0, root_.size(), root_) == 0 &&
         real[root_.size()] == '/';
}

std::optional<std::string> DataDirectory::resolve(std::string_view name, std::string_view extension,
                                                  std::string& why) const {
  std::string path = xb::pathcase::normalize(name);
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (drive || (!path.empty() && path.front() == '/')) {
    // Absolute: only inside the data directory, as the client was told it.
    const auto rest = drive ? std::nullopt : below(path);
    if (!rest) {
      why = "outside the data directory: " + std::string(name);
      return std::nullopt;
    }
    path = *rest;
  }
  fs::path relative;
  for (const auto& part : fs::path(path)) {
    const std::string p = part.string();
    if (p.empty() || p == "." || p == "/") continue;
    if (p == "..") {
      why = "\"..\" is not allowed in a table name: " + std::string(name);
      return std::nullopt;
    }
    relative /= part;
  }
  if (relative.empty()) {
    why = "no table name given";
    return std::nullopt;
  }
  const std::string joined = (fs::path(root_) / relative).string();
  std::string found = xb::pathcase::find(joined);
  // The extension is a second try, made when the name as given was not found.
  if (found.empty() && !extension.empty() && !relative.has_extension())
    found = xb::pathcase::find(joined + std::string(extension));
  // A name not found still yields a path, which creating a file needs.
  const std::string target = found.empty() ? joined : found;
  if (!inside(target)) {
    why = "outside the data directory: " + std::string(name);
    return std::nullopt;
  }
  return found.empty() ? joined : found;
}

}  // namespace xbsrv
