// Many clients at once on shared tables through one server, and the server
// killed in the middle: every tag stays true to its records and no append
// that was reported done is lost. XBSRV_LOAD_OPS sets the operations per
// client (250 here; scripts/server-load runs 5,000).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "../dbscope/TagCheck.h"
#include "ServerProcess.h"
#include "ServerTables.h"
#include "xbase/Codes.h"

namespace {

constexpr int kClients = 20;
const char* const kTables[] = {"PEOPLE", "VISITS"};

int operationsPerClient() {
  const char* env = std::getenv("XBSRV_LOAD_OPS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 250;
}

struct Outcome {
  std::vector<std::pair<int, std::string>> appended;  // table, key, reported done
  std::vector<std::string> errors;
  bool lost = false;
};

// Counts the clients connected and the operations they did; the killer
// waits until every client is at work.
struct Progress {
  std::mutex lock;
  std::condition_variable moved;
  long connected = 0;
  long done = 0;
  void count(long& what) {
    std::lock_guard<std::mutex> hold(lock);
    ++what;
    moved.notify_all();
  }
  void waitFor(long operations) {
    std::unique_lock<std::mutex> hold(lock);
    moved.wait(hold, [&] { return connected == kClients && done >= operations; });
  }
};

// One client's random work. Ends early when the server goes away.
Outcome work(const std::string& server, int client, int operations, Progress& progress) {
  Outcome out;
  CODE4* cb = code4initP();
  code4errOff(cb, 1);
  code4lockAttempts(cb, -1);
  if (code4connect(cb, server.c_str(), "89519", "PUBLIC", srvtest::kPassword, nullptr) != 0) {
    out.errors.push_back("connect");
    progress.count(progress.connected);
    code4initUndo(cb);
    return out;
  }
  DATA4* tables[2] = {d4open(cb, kTables[0]), d4open(cb, kTables[1])};
  progress.count(progress.connected);
  std::mt19937 random(static_cast<unsigned>(client) * 7919u + 1u);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int op = 0; op < operations && tables[0] && tables[1]; ++op) {
    const int t = pick(2);
    DATA4* d = tables[t];
    int rc = 0;
    switch (pick(5)) {
      case 0: {  // append a key of its own
        char key[16];
        std::snprintf(key, sizeof key, "C%02dK%05d", client, op);
        d4appendStart(d, 0);
        f4assign(d4field(d, "NAME"), key);
        f4assignLong(d4field(d, "AGE"), pick(90));
        if (pick(4) == 0) f4memoAssign(d4field(d, "NOTE"), key);
        rc = d4append(d);
        if (rc == 0) out.appended.emplace_back(t, key);
        break;
      }
      case 1: {  // find a record by key and change its number under its lock
        d4tagSelect(d, d4tag(d, "NAME"));
        rc = d4seek(d, srvtest::nameOf(pick(1000)).c_str());
        if (rc < 0 || d4eof(d)) break;
        const long recno = d4recNo(d);
        rc = d4lock(d, recno);
        if (rc == 0) rc = d4go(d, recno);
        if (rc == 0) f4assignLong(d4field(d, "AGE"), pick(90));
        if (rc == 0) rc = d4write(d, -1);
        const int u = d4unlock(d);
        if (rc == 0) rc = u;
        break;
      }
      case 2: {  // delete or bring back a record
        const long count = d4recCount(d);
        if (count < 1) {
          rc = code4errorCode(cb, r4check);
          break;
        }
        const long recno = 1 + pick(static_cast<int>(count));
        rc = d4lock(d, recno);
        if (rc == 0) rc = d4go(d, recno);
        if (rc == 0) {
          d4deleted(d) ? d4recall(d) : d4delete(d);
          rc = d4write(d, -1);
        }
        const int u = d4unlock(d);
        if (rc == 0) rc = u;
        break;
      }
      case 3: {  // a short walk in name order
        d4tagSelect(d, d4tag(d, pick(2) ? "NAME" : "KEPT"));
        rc = d4seek(d, srvtest::nameOf(pick(1000)).c_str());
        for (int i = 0; i < 20 && rc >= 0 && rc != r4eof; ++i) rc = d4skip(d, 1);
        break;
      }
      case 4: {  // from the end of the descending tag
        d4tagSelect(d, d4tag(d, "AGE"));
        rc = d4bottom(d);
        for (int i = 0; i < 5 && rc == 0; ++i) rc = d4skip(d, -1);
        break;
      }
    }
    if (rc < 0) {
      code4errorCode(cb, 0);
      if (rc == xb::e4lost) {
        out.lost = true;
        break;
      }
      out.errors.push_back("client " + std::to_string(client) + " op " + std::to_string(op) + ": " +
                           std::to_string(rc));
    }
    progress.count(progress.done);
  }
  code4initUndo(cb);
  return out;
}

std::vector<Outcome> runClients(const std::string& server, int operations, Progress& progress,
                                const std::function<void()>& meanwhile) {
  std::vector<Outcome> outcomes(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back(
        [&, c] { outcomes[static_cast<std::size_t>(c)] = work(server, c, operations, progress); });
  meanwhile();
  for (auto& t : clients) t.join();
  return outcomes;
}

// Every tag true, and each append reported done there exactly once.
void expectSound(const srvtest::ServerFixture& f, const std::vector<Outcome>& outcomes) {
  std::map<std::pair<int, std::string>, int> wanted;
  for (const Outcome& o : outcomes)
    for (const auto& a : o.appended) ++wanted[a];
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(scopetest::tagFaults(f.file(kTables[t])), "") << kTables[t];
    Code4 cb;
    cb.readOnly = 1;
    Data4 d(cb, f.file(kTables[t]).c_str());
    ASSERT_TRUE(d.isValid());
    std::map<std::string, int> found;
    for (int rc = d.top(); rc == 0; rc = d.skip()) {
      std::string name = f4str(d4field(d, "NAME"));
      name.erase(name.find_last_not_of(' ') + 1);
      ++found[name];
    }
    for (const auto& [key, times] : wanted)
      if (key.first == t) {
        EXPECT_EQ(found[key.second], 1) << kTables[t] << " " << key.second;
      }
  }
}

TEST(ServerLoad, TwentyClientsAtOnceLeaveEveryTagTrueAndEveryAppend) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 300, kTables[0]);
  srvtest::makePeople(f.data(), 300, kTables[1]);
  Progress progress;
  const auto outcomes = runClients(f.server().id(), operationsPerClient(), progress, [] {});
  std::size_t appends = 0;
  for (const Outcome& o : outcomes) {
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    EXPECT_FALSE(o.lost);
    appends += o.appended.size();
  }
  EXPECT_GT(appends, 0u);
  expectSound(f, outcomes);
}

TEST(ServerLoad, ServerKilledMidRunLeavesEveryTableOpenableAndTrue) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 300, kTables[0]);
  srvtest::makePeople(f.data(), 300, kTables[1]);
  Progress progress;
  // Far more work than they get to do: the server dies under them.
  const auto outcomes = runClients(f.server().id(), 1000000, progress, [&] {
    progress.waitFor(kClients * 40L);
    f.killServer();
  });
  for (const Outcome& o : outcomes) {
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    EXPECT_TRUE(o.lost);
  }
  f.start();
  int rc = 0;
  CODE4* cb = f.connect(&rc);
  ASSERT_EQ(rc, 0);
  for (const char* name : kTables) {
    DATA4* d = d4open(cb, name);
    ASSERT_NE(d, nullptr) << name;
    EXPECT_EQ(d4top(d), 0);
  }
  code4initUndo(cb);
  expectSound(f, outcomes);
}

}  // namespace
