#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "xbase/Codes.h"
#include "xbase/FileLock.h"

namespace {

namespace fs = std::filesystem;
using xb::LockMode;
using xb::LockPolicy;
namespace filelock = xb::filelock;
namespace lockoffset = xb::lockoffset;

// The lock child with a pipe each way; killed if a test leaves it running.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      std::string program = LOCK_CHILD;
      argv.push_back(program.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~Child() {
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // One line of output, or "timeout" after the given wait; without one it
  // waits for the line however slow the machine (the test's own time limit
  // ends a child that never answers).
  std::string readLine(int timeoutMs = -1) {
    std::string line;
    for (;;) {
      pollfd p{fromChild_, POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return "timeout";
      char c;
      if (read(fromChild_, &c, 1) != 1) return line.empty() ? "eof" : line;
      if (c == '\n') return line;
      line += c;
    }
  }
  void release() {
    if (write(toChild_, "\n", 1) != 1) ADD_FAILURE() << "child gone";
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

std::string modeArg(LockMode m) {
  return m == LockMode::Shared ? "s" : "x";
}

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("filelock_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    path_ = (dir_ / "T.DBF").string();
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    close(fd_);
    fs::remove_all(dir_);
  }

  Child hold(std::uint64_t offset, std::uint64_t length, LockMode mode) {
    return Child({"hold", path_, std::to_string(offset), std::to_string(length), modeArg(mode)});
  }

  fs::path dir_;
  std::string path_;
  int fd_ = -1;
};

const LockPolicy kOneTry{1, 0};

TEST_F(FileLockTest, OtherProcessIsRefusedUntilTheHolderReleases) {
  const auto rec = lockoffset::record(7);
  Child holder = hold(rec, 1, LockMode::Exclusive);
  ASSERT_EQ(holder.readLine(), "granted");

  EXPECT_EQ(filelock::lock(fd_, rec, 1, LockMode::Exclusive, kOneTry), xb::r4locked);
  // The neighbouring record is free.
  EXPECT_EQ(filelock::lock(fd_, lockoffset::record(8), 1, LockMode::Exclusive, kOneTry),
            xb::r4success);

  holder.release();
  ASSERT_EQ(holder.readLine(), "released");
  EXPECT_EQ(filelock::lock(fd_, rec, 1, LockMode::Exclusive, kOneTry), xb::r4success);

  // And now the other way round: our lock refuses the child.
  Child second = hold(rec, 1, LockMode::Exclusive);
  EXPECT_EQ(second.readLine(), "refused");
}

TEST_F(FileLockTest, TwoDescriptorsOfOneProcessConflict) {
  const int other = open(path_.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  const auto rec = lockoffset::record(1);
  ASSERT_TRUE(filelock::tryLock(fd_, rec, 1, LockMode::Exclusive));
  EXPECT_FALSE(filelock::tryLock(other, rec, 1, LockMode::Exclusive));
  EXPECT_FALSE(filelock::tryLock(other, rec, 1, LockMode::Shared));
  // The holder may take its own byte again (a lock upgrade or a repeat).
  EXPECT_TRUE(filelock::tryLock(fd_, rec, 1, LockMode::Exclusive));

  filelock::unlock(fd_, rec, 1);
  EXPECT_TRUE(filelock::tryLock(other, rec, 1, LockMode::Exclusive));

  // Closing the holding descriptor drops its locks, and only its own.
  close(other);
  const int third = open(path_.c_str(), O_RDWR);
  EXPECT_TRUE(filelock::tryLock(third, rec, 1, LockMode::Exclusive));
  close(third);
}

struct ModeCase {
  const char* name;
  std::uint64_t heldOffset, heldLength;
  LockMode held;
  std::uint64_t askedOffset, askedLength;
  LockMode asked;
  int expected;
};

class FileLockModes : public FileLockTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FileLockModes, AcrossProcesses) {
  const ModeCase& c = GetParam();
  Child holder = hold(c.heldOffset, c.heldLength, c.held);
  ASSERT_EQ(holder.readLine(), "granted");
  EXPECT_EQ(filelock::lock(fd_, c.askedOffset, c.askedLength, c.asked, kOneTry), c.expected);
}

using lockoffset::kFileLength;
using lockoffset::kFileStart;
using lockoffset::kHeader;
using lockoffset::kOpeners;
using lockoffset::kWriters;
constexpr auto S = LockMode::Shared;
constexpr auto X = LockMode::Exclusive;

INSTANTIATE_TEST_SUITE_P(
    Cases, FileLockModes,
    ::testing::Values(
        ModeCase{"SharedWithShared", kWriters, 1, S, kWriters, 1, S, xb::r4success},
        ModeCase{"SharedRefusesExclusive", kWriters, 1, S, kWriters, 1, X, xb::r4locked},
        ModeCase{"ExclusiveRefusesShared", kWriters, 1, X, kWriters, 1, S, xb::r4locked},
        // Offsets past 2 GB work on a file of no length.
        ModeCase{"HighOffset", kOpeners, 1, X, kOpeners, 1, S, xb::r4locked},
        // A file lock covers every record byte but not the header byte.
        ModeCase{"FileLockCoversRecords", kFileStart, kFileLength, X, lockoffset::record(42), 1, X,
                 xb::r4locked},
        ModeCase{"FileLockLeavesHeader", kFileStart, kFileLength, X, kHeader, 1, X, xb::r4success},
        ModeCase{"RecordLockBlocksFileLock", lockoffset::record(3), 1, X, kFileStart, kFileLength,
                 X, xb::r4locked}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileLockTest, LimitedTriesWaitBetweenTriesThenAnswerLocked) {
  const auto rec = lockoffset::record(2);
  Child holder = hold(rec, 1, LockMode::Exclusive);
  ASSERT_EQ(holder.readLine(), "granted");

  static std::vector<int> pauses;
  struct Case {
    int attempts;
    std::vector<int> pauses;
  };
  // Three tries: two pauses of 0.1 s between them, none after the last.
  // Zero attempts still make one try, and one try never pauses.
  for (const Case& c : {Case{3, {100, 100}}, Case{1, {}}, Case{0, {}}}) {
    pauses.clear();
    const LockPolicy policy{c.attempts, 10, [](int ms) { pauses.push_back(ms); }};
    EXPECT_EQ(filelock::lock(fd_, rec, 1, LockMode::Exclusive, policy), xb::r4locked);
    EXPECT_EQ(pauses, c.pauses) << c.attempts << " attempts";
  }
}

// True once the process sits in a blocking fcntl: a lock wait in the kernel.
bool waitingInKernel(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (in >> number && number == SYS_fcntl) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// A waiter's arguments: two tries ten minutes apart, so one that slept
// between tries would not answer within the bounds below.
std::vector<std::string> waitArgs(const std::string& path, std::uint64_t offset, LockMode mode,
                                  const char* option = nullptr) {
  std::vector<std::string> args{"wait", path,   std::to_string(offset), "1", modeArg(mode),
                                "2",    "60000"};
  if (option) args.push_back(option);
  return args;
}

class LimitedWaitModes : public FileLockTest, public ::testing::WithParamInterface<LockMode> {};

TEST_P(LimitedWaitModes, WaitersAreGrantedTheMomentTheHolderLetsGo) {
  const auto rec = lockoffset::record(5);
  ASSERT_TRUE(filelock::tryLock(fd_, rec, 1, LockMode::Exclusive));
  // Two waiters: shared ones both get the byte at once; exclusive ones one
  // after the other, the second when the first exits.
  Child first(waitArgs(path_, rec, GetParam()));
  Child second(waitArgs(path_, rec, GetParam()));
  for (Child* waiter : {&first, &second}) {
    ASSERT_EQ(waiter->readLine(), "ready");
    ASSERT_TRUE(waitingInKernel(waiter->pid()));
  }
  filelock::unlock(fd_, rec, 1);
  // The bound only ends a failing run early; it is far below the limit.
  for (Child* waiter : {&first, &second})
    EXPECT_EQ(waiter->readLine(60000), std::to_string(xb::r4success));
}

INSTANTIATE_TEST_SUITE_P(Modes, LimitedWaitModes,
                         ::testing::Values(LockMode::Shared, LockMode::Exclusive),
                         [](const auto& info) {
                           return std::string(info.param == LockMode::Shared ? "Shared"
                                                                             : "Exclusive");
                         });

class LimitedWaitMasks : public FileLockTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LimitedWaitMasks, GivesUpAtTheLimitAndLeavesTheThreadAsItWas) {
  const auto rec = lockoffset::record(6);
  Child holder = hold(rec, 1, LockMode::Exclusive);
  ASSERT_EQ(holder.readLine(), "granted");

  // Threads that block every signal (as many a library's workers do) must
  // still see the wait end.
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, nullptr, &before);
  if (GetParam()) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, nullptr);
  }
  sigset_t expected;
  pthread_sigmask(SIG_BLOCK, nullptr, &expected);

  const auto start = std::chrono::steady_clock::now();
  const int rc = filelock::lock(fd_, rec, 1, LockMode::Exclusive, LockPolicy{3, 20});
  const auto waited = std::chrono::steady_clock::now() - start;
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  // No timer left behind: a later wait of the host runs its full course.
  const int later = poll(nullptr, 0, 50);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);

  EXPECT_EQ(rc, xb::r4locked);
  EXPECT_GE(waited, std::chrono::milliseconds(400));  // two delays of 0.2 s
  EXPECT_EQ(later, 0);
  for (int s = 1; s <= SIGRTMAX; ++s)
    EXPECT_EQ(sigismember(&after, s), sigismember(&expected, s)) << "signal " << s;
  // The holder kept the byte all along.
  holder.release();
  EXPECT_EQ(holder.readLine(), "released");
}

INSTANTIATE_TEST_SUITE_P(Masks, LimitedWaitMasks, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "EverySignalBlocked" : "SignalsAsTheyAre");
});

TEST_F(FileLockTest, OtherSignalsDoNotEndALimitedWait) {
  const auto rec = lockoffset::record(4);
  ASSERT_TRUE(filelock::tryLock(fd_, rec, 1, LockMode::Exclusive));
  Child waiter(waitArgs(path_, rec, LockMode::Exclusive, "interruptible"));
  ASSERT_EQ(waiter.readLine(), "ready");
  for (int n = 0; n < 3; ++n) {
    ASSERT_TRUE(waitingInKernel(waiter.pid()));
    kill(waiter.pid(), SIGUSR1);
    ASSERT_EQ(waiter.readLine(60000), "interrupted");
  }
  // Still waiting after each: it answers only once the byte is free.
  ASSERT_TRUE(waitingInKernel(waiter.pid()));
  filelock::unlock(fd_, rec, 1);
  EXPECT_EQ(waiter.readLine(60000), std::to_string(xb::r4success));
}

TEST_F(FileLockTest, ThreadsWaitingForEachOthersRangeEachGiveUpAtItsOwnLimit) {
  // Each waits for the byte the other holds: nothing detects this, so only
  // each one's own limit ends it, and neither may end the other's wait.
  const int other = open(path_.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  const auto a = lockoffset::record(10);
  const auto b = lockoffset::record(11);
  ASSERT_TRUE(filelock::tryLock(fd_, a, 1, LockMode::Exclusive));
  ASSERT_TRUE(filelock::tryLock(other, b, 1, LockMode::Exclusive));
  int otherRc = -1;
  std::thread waiter([&] {
    otherRc = filelock::lock(other, a, 1, LockMode::Exclusive, LockPolicy{2, 20});
  });
  const auto start = std::chrono::steady_clock::now();
  const int rc = filelock::lock(fd_, b, 1, LockMode::Exclusive, LockPolicy{2, 60});
  const auto waited = std::chrono::steady_clock::now() - start;
  waiter.join();
  close(other);
  EXPECT_EQ(rc, xb::r4locked);
  EXPECT_EQ(otherRc, xb::r4locked);
  EXPECT_GE(waited, std::chrono::milliseconds(600));
}

TEST_F(FileLockTest, UnlimitedTriesWaitUntilTheHolderLetsGo) {
  const auto rec = lockoffset::record(9);
  ASSERT_TRUE(filelock::tryLock(fd_, rec, 1, LockMode::Exclusive));

  Child waiter({"wait", path_, std::to_string(rec), "1", "x", "-1", "2"});
  ASSERT_EQ(waiter.readLine(), "ready");
  // Still waiting while we hold the byte (a slow machine can only make this
  // pass, never fail: the real check is the answer after the unlock).
  EXPECT_EQ(waiter.readLine(300), "timeout");

  filelock::unlock(fd_, rec, 1);
  EXPECT_EQ(waiter.readLine(), std::to_string(xb::r4success));
}

// A taker of ours that had to wait for the append byte, held by another.
Child queuedTaker(const std::string& path, int attempts, int delay) {
  return Child({"turn", path, std::to_string(lockoffset::kHeader), "1", "x",
                std::to_string(attempts), std::to_string(delay),
                std::to_string(lockoffset::kHeaderTurn)});
}

bool queuedOnTurn(int fd, pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!filelock::heldByOthers(fd, lockoffset::kHeaderTurn, 1, LockMode::Exclusive))
    if (std::chrono::steady_clock::now() > end) return false;
  return waitingInKernel(pid);
}

TEST_F(FileLockTest, TheWriterThatLetsGoTakesItsTurnBehindTheOneWaiting) {
  const LockPolicy limited{2, 6000};
  ASSERT_EQ(filelock::lockInTurn(fd_, lockoffset::kHeader, 1, LockMode::Exclusive, limited,
                                 lockoffset::kHeaderTurn),
            xb::r4success);
  Child waiter = queuedTaker(path_, 2, 6000);
  ASSERT_EQ(waiter.readLine(), "ready");
  ASSERT_TRUE(queuedOnTurn(fd_, waiter.pid()));
  // Let go and ask again at once, as a writer appending record after record
  // does: granted only once the waiter has had the byte and let it go.
  filelock::unlock(fd_, lockoffset::kHeader, 1);
  ASSERT_EQ(filelock::lockInTurn(fd_, lockoffset::kHeader, 1, LockMode::Exclusive, limited,
                                 lockoffset::kHeaderTurn),
            xb::r4success);
  EXPECT_EQ(waiter.readLine(0), std::to_string(xb::r4success));
  EXPECT_EQ(waiter.readLine(60000), "released");
  filelock::unlock(fd_, lockoffset::kHeader, 1);
}

TEST_F(FileLockTest, AOneTryWriterKeepsAFreeAppendByteThoughOthersQueue) {
  Child queued = hold(lockoffset::kHeaderTurn, 1, LockMode::Exclusive);
  ASSERT_EQ(queued.readLine(), "granted");
  for (const int attempts : {0, 1}) {
    EXPECT_EQ(filelock::lockInTurn(fd_, lockoffset::kHeader, 1, LockMode::Exclusive,
                                   LockPolicy{attempts, 0}, lockoffset::kHeaderTurn),
              xb::r4success);
    filelock::unlock(fd_, lockoffset::kHeader, 1);
  }
}

TEST_F(FileLockTest, AQueuedWriterGivesUpAtItsLimitAndLeavesTheQueue) {
  ASSERT_TRUE(filelock::tryLock(fd_, lockoffset::kHeader, 1, LockMode::Exclusive));
  Child waiter = queuedTaker(path_, 2, 5);
  ASSERT_EQ(waiter.readLine(), "ready");
  EXPECT_EQ(waiter.readLine(60000), std::to_string(xb::r4locked));
  EXPECT_EQ(waiter.readLine(60000), "released");
  EXPECT_FALSE(filelock::heldByOthers(fd_, lockoffset::kHeaderTurn, 1, LockMode::Exclusive));
  filelock::unlock(fd_, lockoffset::kHeader, 1);
}

TEST(FileLockErrors, BadDescriptorIsNotGrantedAndDoesNotWaitForever) {
  EXPECT_FALSE(filelock::tryLock(-1, 0, 1, LockMode::Exclusive));
  EXPECT_EQ(filelock::lock(-1, 0, 1, LockMode::Exclusive, LockPolicy{-1, 1}), xb::r4locked);
}

}  // namespace
