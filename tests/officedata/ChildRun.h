#pragma once
// Runs the child program to its end and answers its first output line.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace cb4test {

inline std::string runChild(std::vector<std::string> args) {
  int out[2];
  if (pipe(out) != 0) return "<pipe>";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    std::vector<char*> argv;
    static std::string program = OFFICEDATA_CHILD;
    argv.push_back(program.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  waitpid(pid, nullptr, 0);
  return line;
}

}  // namespace cb4test
