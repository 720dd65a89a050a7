// Locks held through the server exclude the other clients and go with the
// client that held them, also when it is killed.
#include <gtest/gtest.h>

#include <future>

#include "PipedChild.h"
#include "ServerProcess.h"
#include "ServerTables.h"

namespace {

struct Client {
  CODE4* cb = nullptr;
  DATA4* d = nullptr;
  Client(srvtest::ServerFixture& f, int attempts) {
    int rc = 0;
    cb = f.connect(&rc);
    code4lockAttempts(cb, attempts);
    if (rc == 0) d = d4open(cb, "PEOPLE");
  }
  ~Client() { leave(); }
  void leave() {
    if (cb) code4initUndo(cb);
    cb = nullptr;
  }
};

TEST(ServerLocks, EachKindExcludesTheOtherClientsUntilReleased) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 10);
  Client a(f, 1), b(f, 1);
  ASSERT_TRUE(a.d && b.d);

  ASSERT_EQ(d4lock(a.d, 3), 0);
  EXPECT_EQ(d4lock(b.d, 3), r4locked);
  EXPECT_EQ(d4lock(b.d, 4), 0);
  d4go(b.d, 3);
  f4assign(d4field(b.d, "NAME"), "B WAS HERE");
  EXPECT_EQ(d4write(b.d, -1), r4locked);  // a's record: refused, nothing written
  d4refresh(b.d);
  d4unlock(b.d);

  ASSERT_EQ(d4lockAppend(a.d), 0);
  EXPECT_EQ(d4appendBlank(b.d), r4locked);
  ASSERT_EQ(d4unlock(a.d), 0);
  EXPECT_EQ(d4appendBlank(b.d), 0);
  d4unlock(b.d);

  ASSERT_EQ(d4lockAll(a.d), 0);
  EXPECT_EQ(d4lock(b.d, 9), r4locked);
  a.leave();  // leaving releases
  EXPECT_EQ(d4lock(b.d, 9), 0);
  EXPECT_EQ(d4lockAll(b.d), 0);
  d4go(b.d, 3);
  EXPECT_STRNE(f4str(d4field(b.d, "NAME")), "B WAS HERE");
}

// A record read ahead before another client changed it is read again when
// its lock is taken, so lock-read-write never writes back the old version.
TEST(ServerLocks, TakingTheLockReadsTheRecordAgain) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 10);
  Client a(f, 1), b(f, 1);
  ASSERT_TRUE(a.d && b.d);
  d4top(a.d);
  d4skip(a.d, 1);  // a now holds the following records read ahead
  d4go(b.d, 3);
  ASSERT_EQ(d4lock(b.d, 3), 0);
  f4assign(d4field(b.d, "NAME"), "B WAS HERE");
  ASSERT_EQ(d4write(b.d, -1), 0);
  d4unlock(b.d);

  d4skip(a.d, 1);
  ASSERT_EQ(d4recNo(a.d), 3);
  ASSERT_EQ(d4lock(a.d, 3), 0);
  EXPECT_STREQ(f4str(d4field(a.d, "NAME")), "B WAS HERE");
  d4unlock(a.d);
  ASSERT_EQ(d4lockAll(b.d), 0);
  f4assign(d4field(b.d, "NAME"), "B 2ND TIME");
  ASSERT_EQ(d4write(b.d, -1), 0);
  d4unlock(b.d);
  ASSERT_EQ(d4lockAll(a.d), 0);
  EXPECT_STREQ(f4str(d4field(a.d, "NAME")), "B 2ND TIME");
  d4unlock(a.d);
}

// A client killed while it holds record locks: the server sees its socket
// close and lets go, so a client waiting until granted gets them.
TEST(ServerLocks, AKilledClientsLocksGoWithIt) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 10);
  PipedChild holder(SERVER_CHILD, {f.server().id(), srvtest::kPassword, "PEOPLE"});
  ASSERT_EQ(holder.line(), "0");
  for (const char* recno : {"2", "5"}) {
    holder.send(std::string("lock ") + recno);
    ASSERT_EQ(holder.line(), "0");
  }
  Client b(f, 1);
  ASSERT_TRUE(b.d);
  EXPECT_EQ(d4lock(b.d, 5), r4locked);

  code4lockAttempts(b.cb, -1);  // waits until granted
  auto waited = std::async(std::launch::async, [&] { return d4lock(b.d, 5) + d4lock(b.d, 2); });
  holder.kill();
  EXPECT_EQ(waited.get(), 0);
}

}  // namespace
