#pragma once
// Servers of the network tests, all on 127.0.0.1 and a free port: Python
// servers started as child processes, a scripted control-connection peer on
// a thread of its own, and a port that takes connections but never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

namespace fs = std::filesystem;

// A fresh folder, removed at the end.
struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "nettest-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
inline void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}
// Bytes of every value, in a length that does not divide into blocks.
inline std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// A Python server of this folder; its first line says "PORT n".
class PythonServer {
 public:
  explicit PythonServer(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      std::string python = "/usr/bin/python3";
      argv.push_back(python.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[64] = {};
    if (f && std::fgets(line, sizeof line, f)) std::sscanf(line, "PORT %d", &port_);
    if (f) std::fclose(f);
  }
  ~PythonServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

inline std::string script(const char* name) {
  return std::string(NET_TEST_SCRIPTS) + "/" + name;
}

// pyftpdlib over a root folder, user "temple" with password "secret".
inline PythonServer ftpServer(const fs::path& root, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{script("ftp_server.py"), "--root", root.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return PythonServer(args);
}

inline int listenSocket(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd, 5);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// Takes connections (the system completes them) and never says a word.
class SilentServer {
 public:
  SilentServer() { fd_ = listenSocket(port_); }
  ~SilentServer() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1, port_ = 0;
};

// A control-connection peer that answers each command line from a script:
// the reply of the first rule whose prefix the line starts with, else
// "500 unknown". It records the lines and ends when the client closes.
class ScriptedPeer {
 public:
  struct Rule {
    std::string prefix, reply;
  };
  // afterReply, when given, runs on the peer's thread after each reply; what
  // it gives back is sent next.
  ScriptedPeer(std::string greeting, std::vector<Rule> rules,
               std::function<std::string(const std::string& line)> afterReply = {})
      : greeting_(std::move(greeting)),
        rules_(std::move(rules)),
        afterReply_(std::move(afterReply)) {
    fd_ = listenSocket(port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedPeer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  int port() const { return port_; }
  // The lines received so far, in order.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  void serve() {
    const int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    send(c, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
    std::string buffer;
    char chunk[512];
    for (;;) {
      const auto n = recv(c, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      buffer.append(chunk, static_cast<std::size_t>(n));
      for (auto eol = buffer.find("\r\n"); eol != std::string::npos; eol = buffer.find("\r\n")) {
        const std::string line = buffer.substr(0, eol);
        buffer.erase(0, eol + 2);
        {
          std::lock_guard lock(mutex_);
          lines_.push_back(line);
        }
        std::string reply = "500 unknown\r\n";
        for (const auto& r : rules_)
          if (line.rfind(r.prefix, 0) == 0) {
            reply = r.reply;
            break;
          }
        send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        if (afterReply_) {
          const std::string more = afterReply_(line);
          send(c, more.data(), more.size(), MSG_NOSIGNAL);
        }
      }
    }
    close(c);
  }

  std::string greeting_;
  std::vector<Rule> rules_;
  std::function<std::string(const std::string&)> afterReply_;
  int fd_ = -1, port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::thread thread_;
};

// The Qt sockets need an application object.
inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "launchernet_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

}  // namespace nettest
