// A second process for the lock tests. It speaks in lines on stdout.
//
//   lock_child hold PATH OFFSET LENGTH s|x
//     one try; prints "granted" or "refused"; when granted it keeps the lock
//     until a line (or end of input) arrives on stdin, then prints "released".
//   lock_child wait PATH OFFSET LENGTH s|x ATTEMPTS DELAY [interruptible]
//     prints "ready", tries by the policy, then prints the answer code.
//     interruptible: SIGUSR1 has a handler without SA_RESTART that prints
//     "interrupted", as a host program's signals may.
//   lock_child turn PATH OFFSET LENGTH s|x ATTEMPTS DELAY TURN
//     prints "ready", takes the range in turn (queueing on TURN), prints the
//     answer code, lets go at once and prints "released".
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "xbase/FileLock.h"

namespace {

void say(const char* text) {
  std::cout << text << std::endl;
}

void sayInterrupted(int) {
  static const char text[] = "interrupted\n";
  if (write(1, text, sizeof text - 1) < 0) _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::cerr << "usage: lock_child hold|wait PATH OFFSET LENGTH s|x [ATTEMPTS DELAY]\n";
    return 2;
  }
  const std::string action = argv[1];
  const int fd = open(argv[2], O_RDWR);
  if (fd < 0) {
    std::perror(argv[2]);
    return 2;
  }
  const std::uint64_t offset = std::strtoull(argv[3], nullptr, 0);
  const std::uint64_t length = std::strtoull(argv[4], nullptr, 0);
  const xb::LockMode mode = argv[5][0] == 's' ? xb::LockMode::Shared : xb::LockMode::Exclusive;

  if (action == "hold") {
    if (!xb::filelock::tryLock(fd, offset, length, mode)) {
      say("refused");
      return 0;
    }
    say("granted");
    std::string line;
    std::getline(std::cin, line);
    xb::filelock::unlock(fd, offset, length);
    say("released");
    return 0;
  }
  if (action == "wait" && argc >= 8) {
    const xb::LockPolicy policy{std::atoi(argv[6]), std::atoi(argv[7])};
    if (argc >= 9 && std::string(argv[8]) == "interruptible") {
      struct sigaction action {};
      action.sa_handler = sayInterrupted;
      sigemptyset(&action.sa_mask);
      sigaction(SIGUSR1, &action, nullptr);
    }
    say("ready");
    std::cout << xb::filelock::lock(fd, offset, length, mode, policy) << std::endl;
    return 0;
  }
  if (action == "turn" && argc >= 9) {
    const xb::LockPolicy policy{std::atoi(argv[6]), std::atoi(argv[7])};
    say("ready");
    const int rc = xb::filelock::lockInTurn(fd, offset, length, mode, policy,
                                            std::strtoull(argv[8], nullptr, 0));
    std::cout << rc << std::endl;
    if (rc == 0) xb::filelock::unlock(fd, offset, length);
    say("released");
    return 0;
  }
  std::cerr << "unknown action " << action << "\n";
  return 2;
}
