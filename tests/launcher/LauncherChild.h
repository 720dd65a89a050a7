#pragma once
// Runs the launcher's child program with pipes to its standard input and
// output; the test reads its lines, lets it go by closing its input, or
// kills it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace launchertest {

class LauncherChild {
 public:
  explicit LauncherChild(std::vector<std::string> args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      std::string program = LAUNCHER_CHILD;
      std::vector<char*> argv{program.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~LauncherChild() {
    release();
    if (fromChild_ >= 0) close(fromChild_);
  }

  std::string line() {
    std::string s;
    char c;
    while (read(fromChild_, &c, 1) == 1 && c != '\n') s += c;
    return s;
  }
  // Closes its input and waits for its end.
  void release() {
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
    reap();
  }
  void kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    reap();
  }

 private:
  void reap() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

}  // namespace launchertest
