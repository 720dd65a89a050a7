#pragma once
// Runs the library's child program with a pipe to each of its standard input
// and output: it answers "ready" once it holds what it was asked to hold and
// lets go when its input closes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace hubtest {

class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      std::vector<char*> argv;
      static std::string program = HUBLIB_CHILD;
      argv.push_back(program.data());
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
  ~ChildProcess() {
    release();
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    if (fromChild_ >= 0) close(fromChild_);
  }

  // The child's first line ("ready" or "failed").
  std::string answer() {
    std::string line;
    char c;
    while (read(fromChild_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Lets the child go and waits for its end; its exit code.
  int release() {
    if (toChild_ >= 0) {
      close(toChild_);
      toChild_ = -1;
    }
    if (pid_ <= 0) return -1;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

}  // namespace hubtest
