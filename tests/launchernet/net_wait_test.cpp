/*
 * Steps NetWaiter by hand through tick, with no transfer behind it, to check how a time-out and a
 * cancel end a wait.
 */
#include "launcher/shell/net/NetWait.h"

#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "hublib/Environment.h"

namespace {

// A wait inside a transfer tells its window, in the program's code page,
// with the operation's number.
TEST(NetWaiter, TimeOutIsToldInTheTransfersWindowInTheCodePage) {
  struct Case {
    xb::CodePageId codePage;
    const char* late;
  };
  // The environment is shared by the whole process, so the code page is put back at the end.
  const auto saved = hub::environment().codePage;
  for (const Case& c : {Case{xb::CodePageId::Cp950, "回應逾時﹐作業中止.....14"},
                        Case{xb::CodePageId::Cp936, "回应逾时，作业中止.....14"}}) {
    hub::environment().codePage = c.codePage;
    launchertest::RecordingProgress progress;
    // A limit of zero makes the first tick time out, after one poll of the window.
    launcher::NetWaiter waiter(nullptr, &progress, std::chrono::milliseconds(0), 14);
    EXPECT_EQ(waiter.tick(), launcher::NetWaiter::Step::TimedOut);
    ASSERT_FALSE(progress.texts.empty());
    EXPECT_EQ(progress.texts.back(), c.late);
    EXPECT_EQ(progress.polls, 1);
  }
  hub::environment().codePage = saved;
}

TEST(NetWaiter, CancelInTheTransfersWindowEndsTheWait) {
  launchertest::RecordingProgress progress;
  // The first poll lets the wait go on; the second cancels it.
  progress.cancelAtPoll = 2;
  launcher::NetWaiter waiter(nullptr, &progress, std::chrono::hours(1), 15);
  EXPECT_EQ(waiter.tick(), launcher::NetWaiter::Step::Go);
  EXPECT_EQ(waiter.tick(), launcher::NetWaiter::Step::Cancelled);
}

}  // namespace
