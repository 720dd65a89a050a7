#pragma once
// The folder whose tables the server serves. Names from clients are taken
// inside it only: slashes or backslashes, a relative name or an absolute one
// that starts with the folder itself, matched without regard to case; ".."
// and anything that leads outside (also through a symbolic link) refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace xbsrv {

class DataDirectory {
 public:
  explicit DataDirectory(const std::filesystem::path& root);
  const std::string& root() const { return root_; }

  // The path to hand to the engine, or nullopt with `why` filled. `extension`
  // (".dbf") is tried too when the name has none.
  std::optional<std::string> resolve(std::string_view name, std::string_view extension,
                                     std::string& why) const;

 private:
  bool inside(const std::filesystem::path& p) const;
  // The rest of an absolute name under one of the folder's two spellings.
  std::optional<std::string> below(const std::string& path) const;
  std::string root_;   // canonical, without a trailing slash
  std::string given_;  // as the server was started with it (may pass a link)
};

}  // namespace xbsrv
