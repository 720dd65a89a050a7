#pragma once
#include <filesystem>
#include <string>

namespace launcher {

// The maker's update server: nothing is built in. The reachability test
// goes to httpHost (host or host:port), the files to ftpServer.
struct UpdateServer {
  std::string httpHost, ftpServer, user, password;
  std::string folder = "QOR";
};

// The support FTP server of the remote-support screenshot.
struct SupportServer {
  std::string host, folder, user, password;
  int port = 21;
};

// The launcher's network settings, in the user's own private file (mode
// 0600 in a folder of mode 0700): servers, accounts and the screenshot
// counters.
class NetSettings {
 public:
  explicit NetSettings(std::filesystem::path file);
  // network.conf in the user's configuration folder of the launcher.
  static std::filesystem::path defaultFile();

  UpdateServer update() const;
  void setUpdate(const UpdateServer& server);
  SupportServer support() const;
  void setSupport(const SupportServer& server);
  // Set once the old capSCR.txt has given its values.
  bool supportTakenOver() const;
  void setSupportTakenOver();
  // The screenshot counter of a support folder; 0 when none is stored.
  int counter(const std::string& folder) const;
  void setCounter(const std::string& folder, int value);

  const std::filesystem::path& file() const { return file_; }

 private:
  std::string value(const char* key) const;
  void write(const std::initializer_list<std::pair<const char*, std::string>>& values);

  std::filesystem::path file_;
};

}  // namespace launcher
