#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "ChildProcess.h"
#include "TableFixture.h"
#include "hublib/RecordLock.h"
#include "hublib/TableOpen.h"

class RecordLock : public hubtest::TableFolder {
 protected:
  void SetUp() override {
    makeTable("REG_MAST", {{"REG_NO", 'C', 8, 0}}, {{"1"}, {"2"}, {"3"}});
    TAG4* t = nullptr;
    ASSERT_EQ(hub::net_use1(&cb, data, t, "REG_MAST", "t", 1), 0);
  }
  DATA4* data = nullptr;
};

TEST_F(RecordLock, LocksAndAppendsWhenFree) {
  cb.lockAttempts = 7;
  EXPECT_EQ(hub::rec_lock1(&cb, data, 2, "t", 1), 0);
  EXPECT_EQ(hub::fil_lock1(&cb, data, "t", 1), 0);
  EXPECT_EQ(hub::add_rec1(&cb, data, "t", 1), 0);
  EXPECT_EQ(d4recCount(data), 4);
  EXPECT_EQ(d4recNo(data), 4);
  EXPECT_EQ(cb.lockAttempts, 7);
  hub::unlock_all2(&cb);
}

TEST_F(RecordLock, RecordNumberZeroFailsAtOnce) {
  EXPECT_EQ(hub::rec_lock1(&cb, data, 0, "QOR.cpp", 8), -1);
  EXPECT_EQ(hub::rec_lock1(&cb, data, -3, "QOR.cpp", 8), -1);
  EXPECT_EQ(static_cast<int>(cb.errorCode), 0);  // no engine call, no error
}

// Another program holds record 2: the loop waits in 200 ms steps until the
// host reports a cancel request.
TEST_F(RecordLock, WaitEndsWithTheCancelHook) {
  hubtest::ChildProcess holder({"hold-record", dir.path().string(), "REG_MAST", "2"});
  ASSERT_EQ(holder.answer(), "ready");
  hubtest::ScriptedHost host;
  host.cancelAfter = 3;
  host.onPause = [] {};
  cb.lockAttempts = -1;
  EXPECT_EQ(hub::rec_lock1(&cb, data, 2, "QOR.cpp", 12), -1);
  EXPECT_EQ(host.cancelPolls, 4);
  EXPECT_EQ(host.pauses, (std::vector<int>{200, 200, 200}));
  EXPECT_EQ(cb.lockAttempts, -1);
  // Other records stay free.
  EXPECT_EQ(hub::rec_lock1(&cb, data, 3, "QOR.cpp", 13), 0);
}

// The holder lets go while the loop waits: the lock is granted.
TEST_F(RecordLock, WaitEndsWhenTheHolderLetsGo) {
  hubtest::ChildProcess holder({"hold-record", dir.path().string(), "REG_MAST", "2"});
  ASSERT_EQ(holder.answer(), "ready");
  hubtest::ScriptedHost host;
  host.onPause = [&] {
    if (host.pauses.size() == 2) holder.release();
  };
  EXPECT_EQ(hub::rec_lock1(&cb, data, 2, "t", 1), 0);
  EXPECT_EQ(host.pauses.size(), 2u);
  EXPECT_EQ(host.cancelPolls, 2);
}

TEST_F(RecordLock, AppendWaitsForTheAppendLock) {
  hubtest::ChildProcess holder({"hold-append", dir.path().string(), "REG_MAST"});
  ASSERT_EQ(holder.answer(), "ready");
  hubtest::ScriptedHost host;
  host.cancelAfter = 1;
  EXPECT_EQ(hub::add_rec1(&cb, data, "t", 1), -1);
  EXPECT_EQ(d4recCount(data), 3);
  EXPECT_EQ(hub::fil_lock1(&cb, data, "t", 1), -1);
}

// A failed append is a failure, not a success: the file may not grow in this
// child process, as on a full disk.
TEST_F(RecordLock, FailedAppendAnswersMinusOne) {
  d4close(data);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    Code4 child;
    hub::d0init(child);
    DATA4* d = nullptr;
    TAG4* t = nullptr;
    if (hub::net_use1(&child, d, t, "REG_MAST", "t", 1) != 0) _exit(10);
    const rlim_t size = static_cast<rlim_t>(std::filesystem::file_size(d4fileName(d)));
    rlimit limit{size, size};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(hub::add_rec1(&child, d, "t", 1) == -1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
