#pragma once
// Runs a test's child program with a pipe to each of its standard input and
// output: the test reads the lines it answers, lets it go by closing its
// input, or kills it. Used by the multi-process tests of every module.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

class PipedChild {
 public:
  PipedChild(std::string program, std::vector<std::string> args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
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
  ~PipedChild() {
    release();
    if (fromChild_ >= 0) close(fromChild_);
  }
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;

  // The next line the child wrote (without its line end).
  std::string line() {
    std::string s;
    char c;
    while (read(fromChild_, &c, 1) == 1 && c != '\n') s += c;
    return s;
  }
  // Writes a line to its input.
  bool send(const std::string& text) {
    const std::string line = text + "\n";
    return toChild_ >= 0 &&
           write(toChild_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  // Every line it writes until it closes its output.
  std::vector<std::string> rest() {
    std::vector<std::string> lines;
    std::string s;
    char c;
    while (read(fromChild_, &c, 1) == 1) {
      if (c != '\n') {
        s += c;
        continue;
      }
      lines.push_back(s);
      s.clear();
    }
    if (!s.empty()) lines.push_back(s);
    return lines;
  }
  // Closes its input and waits for its end; its exit code, -1 when it did
  // not exit normally or was already reaped.
  int release() {
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
    return reap();
  }
  void kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    reap();
  }

 private:
  int reap() {
    if (pid_ <= 0) return -1;
    int status = 0;
    const bool waited = waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};
