#pragma once
// Runs xbase_child with pipes on its stdin and stdout: the test reads the
// child's lines and lets a holding child go by closing its stdin.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "child/ChildMemo.h"

extern char** environ;

class XbaseChild {
 public:
  explicit XbaseChild(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all{XBASE_CHILD};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, XBASE_CHILD, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~XbaseChild() {
    release();
    if (pid_ > 0) {
      // A child that does not end on its own within seconds is killed.
      for (int i = 0; i < 200 && !exited(); ++i) usleep(50000);
      if (!exited()) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (fromChild_ >= 0) close(fromChild_);
  }
  XbaseChild(const XbaseChild&) = delete;
  XbaseChild& operator=(const XbaseChild&) = delete;

  // The next line the child printed; empty at end of output or after the
  // time-out.
  std::string readLine(int timeoutMs = 20000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      if (std::size_t nl = pending_.find('\n'); nl != std::string::npos) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) return {};
      pollfd p{fromChild_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) return {};
      char buf[4096];
      ssize_t n = read(fromChild_, buf, sizeof buf);
      if (n <= 0) return {};
      pending_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Sends the child a line on its stdin.
  bool sendLine(const std::string& line) {
    const std::string text = line + "\n";
    return toChild_ >= 0 &&
           ::write(toChild_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  // Closes the child's stdin: a child holding a lock lets go and ends.
  void release() {
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
  }
  // Exit status of the child (waits for it).
  int wait() {
    if (pid_ > 0 && !exited()) waitpid(pid_, &status_, 0), done_ = true;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  void killHard() {
    if (pid_ > 0 && !exited()) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      done_ = true;
    }
  }
  static std::string memoFor(std::string_view name) { return childMemoFor(name); }

 private:
  bool exited() {
    if (done_) return true;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
    return done_;
  }

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  int status_ = 0;
  bool done_ = false;
  std::string pending_;
};
