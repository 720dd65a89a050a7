#pragma once
// A real xbsrv on 127.0.0.1 for one test: a free port (the server tells it
// on its first output line), a data folder of its own, the password in a
// 0600 file, and its log in a file the test may read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PipedChild.h"
#include "TempDir.h"
#include "compat/Code4.h"

namespace srvtest {

inline constexpr const char* kPassword = "Lotus7";

class ServerProcess {
 public:
  // Starts xbsrv with these arguments after the program name, its log
  // appended to logFile; port() is 0 when it did not come up (its exit code
  // is then exitCode()).
  ServerProcess(const std::vector<std::string>& args, const std::string& logFile) {
    // The child takes the log file as its standard error.
    const int saved = dup(2);
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    dup2(log, 2);
    child_ = std::make_unique<PipedChild>(XBSRV_PROGRAM, args);
    dup2(saved, 2);
    close(saved);
    close(log);
    const std::string line = child_->line();
    if (const auto colon = line.rfind(':'); colon != std::string::npos)
      port_ = std::atoi(line.c_str() + colon + 1);
  }
  ~ServerProcess() { kill(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  std::string id() const { return "127.0.0.1:" + std::to_string(port_); }
  void kill() { child_->kill(); }
  // The exit code of a server that refused to start.
  int exitCode() { return child_->release(); }

 private:
  std::unique_ptr<PipedChild> child_;
  int port_ = 0;
};

inline void writeFile(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A server over a fresh data folder.
class ServerFixture {
 public:
  ServerFixture() {
    std::filesystem::create_directory(data());
    writeFile(passwordFile(), std::string(kPassword) + "\n", 0600);
    start();
  }
  void start() {
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--data", data(), "--password-file", passwordFile(), "--listen",
                                 "127.0.0.1:0"},
        logFile());
  }
  void killServer() { server_->kill(); }
  ServerProcess& server() { return *server_; }
  std::string data() const { return dir_.file("data"); }
  std::string passwordFile() const { return dir_.file("password"); }
  std::string logFile() const { return dir_.file("xbsrv.log"); }
  std::string file(const std::string& name) const { return data() + "/" + name; }
  const TempDir& dir() const { return dir_; }

  // A new engine instance connected to the server (answers the connect
  // result in `rc`).
  CODE4* connect(int* rc = nullptr, const char* password = kPassword) {
    CODE4* cb = code4initP();
    code4errOff(cb, 1);
    const int r = code4connect(cb, server_->id().c_str(), "89519", "PUBLIC", password, nullptr);
    if (rc) *rc = r;
    return cb;
  }

 private:
  TempDir dir_;
  std::unique_ptr<ServerProcess> server_;
};

}  // namespace srvtest
