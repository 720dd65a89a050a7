// Helper program for multi-process tests of the engine:
//   xbase_child <command> args...
// It talks to the test over stdout (one line per event) and waits for a line
// or end of file on stdin where a command holds something.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include <signal.h>

#include <random>
#include <sstream>

#include "CampaignRecord.h"
#include "ChildMemo.h"
#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/File.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace {

using Args = std::vector<std::string>;

void say(const std::string& line) {
  std::cout << line << std::endl;
}

void waitForParent() {
  std::string line;
  std::getline(std::cin, line);
}

xb::Table* openTable(xb::Engine& engine, const std::string& path, int accessMode, bool readOnly) {
  engine.settings.accessMode = accessMode;
  engine.settings.readOnly = readOnly;
  engine.settings.lockAttempts = 1;
  return xb::Table::open(engine, path);
}

// A table with its production index, opened shared; lock waits try every
// millisecond for as long as it takes.
struct IndexedTable {
  xb::Engine engine;
  xb::Table* table = nullptr;
  std::unique_ptr<xb::TableIndexes> indexes;

  // 0, or the exit code of a child that cannot go on: 2 table, 3 index.
  int open(const std::string& path) {
    engine.settings.lockDelay = 1;
    table = xb::Table::open(engine, path);
    if (!table) return 2;
    indexes = std::make_unique<xb::TableIndexes>(*table);
    return indexes->openProduction() != 0 ? 3 : 0;
  }
};

// open PATH MODE [ro]: answers the open's result, then holds the table.
int cmdOpen(const Args& a) {
  xb::Engine engine;
  engine.settings.errOpen = false;
  xb::Table* t = openTable(engine, a.at(0), std::stoi(a.at(1)), a.size() > 2 && a[2] == "ro");
  say(t ? "0" : std::to_string(engine.errorCode()));
  waitForParent();
  return 0;
}

// lock-record PATH RECNO: takes the record lock (one try) and holds it.
int cmdLockRecord(const Args& a) {
  xb::Engine engine;
  xb::Table* t = openTable(engine, a.at(0), 0, false);
  if (!t) return 2;
  say(std::to_string(t->lockRecord(static_cast<std::uint32_t>(std::stoul(a.at(1))))));
  waitForParent();
  return 0;
}

// lock-all PATH: takes the file lock (one try) and holds it.
int cmdLockAll(const Args& a) {
  xb::Engine engine;
  xb::Table* t = openTable(engine, a.at(0), 0, false);
  if (!t) return 2;
  say(std::to_string(t->lockAll()));
  waitForParent();
  return 0;
}

// write-field PATH RECNO FIELD VALUE: go, assign, write (record lock taken
// for the write), answers the result.
int cmdWriteField(const Args& a) {
  xb::Engine engine;
  xb::Table* t = openTable(engine, a.at(0), 0, false);
  if (!t) return 2;
  int rc = t->go(static_cast<std::uint32_t>(std::stoul(a.at(1))));
  if (rc == 0) rc = t->field(a.at(2))->assign(a.at(3));
  if (rc == 0) rc = t->write();
  say(std::to_string(rc));
  return 0;
}

// write-memo PATH RECNO FIELD TEXT: go, assign the memo, write (waiting for
// the locks it needs), answers the result.
int cmdWriteMemo(const Args& a) {
  xb::Engine engine;
  engine.settings.lockDelay = 1;
  xb::Table* t = xb::Table::open(engine, a.at(0));
  if (!t) return 2;
  int rc = t->go(static_cast<std::uint32_t>(std::stoul(a.at(1))));
  if (rc == 0) rc = t->field(a.at(2))->assignMemo(a.at(3));
  if (rc == 0) rc = t->write();
  say(std::to_string(rc));
  return 0;
}

// append PATH COUNT TAG: appends COUNT records with TAG in the first field
// and 1..COUNT in the last (a number field), one append lock per record (the
// way interactive programs append).
int cmdAppend(const Args& a) {
  xb::Engine engine;
  engine.settings.lockDelay = 1;
  engine.settings.accessMode = 0;
  xb::Table* t = xb::Table::open(engine, a.at(0));
  if (!t) return 2;
  long count = std::stol(a.at(1));
  for (long i = 1; i <= count; ++i) {
    t->appendStart();
    t->field(0).assign(a.at(2));
    t->field(t->fieldCount() - 1).assignNumber(static_cast<double>(i));
    if (int rc = t->append(); rc != 0) {
      say("append failed " + std::to_string(rc));
      return 1;
    }
  }
  say("done");
  return 0;
}

// append-memo PATH COUNT TAG: as append, with a memo text made from the
// record's name in the second field.
int cmdAppendMemo(const Args& a) {
  xb::Engine engine;
  engine.settings.lockDelay = 1;
  xb::Table* t = xb::Table::open(engine, a.at(0));
  if (!t) return 2;
  long count = std::stol(a.at(1));
  for (long i = 1; i <= count; ++i) {
    std::string name = a.at(2) + std::to_string(i);
    t->appendStart();
    t->field(0).assign(name);
    t->field(1).assignMemo(childMemoFor(name));
    if (int rc = t->append(); rc != 0) {
      say("append failed " + std::to_string(rc));
      return 1;
    }
  }
  say("done");
  return 0;
}

// append-forever PATH [bulk]: appends records numbered on from the record
// count and reports each completed append on stdout until it is killed. One
// append lock each, or with "bulk" one append lock held all along (the
// appends are then gathered).
int cmdAppendForever(const Args& a) {
  xb::Engine engine;
  xb::Table* t = xb::Table::open(engine, a.at(0));
  if (!t) return 2;
  if (a.size() > 1 && a[1] == "bulk" && t->lockAppend() != 0) return 3;
  for (long i = t->recordCount() + 1;; ++i) {
    t->appendStart();
    t->field(0).assign("REC" + std::to_string(i));
    t->field(1).assignNumber(static_cast<double>(i));
    if (t->append() != 0) return 1;
    std::printf("%ld\n", i);
    std::fflush(stdout);
  }
}

// edit-roads PATH: a writer of the road table (see IndexTableFixture.h)
// with its production index, taking one command line at a time and
// answering the engine's result for it:
//   road RECNO TEXT          the record's road becomes TEXT
//   delete RECNO             the record is marked deleted
//   append COUNT CTY ROAD    COUNT new records of that county and road
int cmdEditRoads(const Args& a) {
  IndexedTable roads;
  if (int rc = roads.open(a.at(0)); rc != 0) return rc;
  xb::Table* t = roads.table;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    int rc = 0;
    if (command == "append") {
      long count = 0;
      std::string cty, road;
      in >> count >> cty >> road;
      for (long i = 0; i < count && rc == 0; ++i) {
        rc = t->appendStart();
        if (rc == 0) rc = t->field(0).assign(cty);
        if (rc == 0) rc = t->field(1).assign(road);
        if (rc == 0) rc = t->append();
      }
    } else {
      std::uint32_t recno = 0;
      in >> recno;
      rc = t->go(recno);
      if (rc == 0 && command == "road") {
        std::string road;
        in >> road;
        rc = t->field(1).assign(road);
      } else if (rc == 0) {
        rc = t->deleteRecord();
      }
      if (rc == 0) rc = t->write();
    }
    say(std::to_string(rc));
  }
  return 0;
}

// The write to tear: the n-th write of the process, or the one at an
// offset. It is cut at the next 4 KiB page boundary (or in its middle when
// it crosses none), and the process is killed there.
long tearCountdown = 0;
std::int64_t tearOffset = -1;
std::size_t tearLength = 0;

void tearHere(int fd, std::uint64_t offset, const void* data, std::size_t n) {
  const bool chosen = tearOffset >= 0
                          ? static_cast<std::uint64_t>(tearOffset) == offset && n == tearLength
                          : tearCountdown > 0 && --tearCountdown == 0;
  if (!chosen) return;
  std::size_t part = static_cast<std::size_t>(4096 - offset % 4096);
  if (part >= n) part = n / 2;
  if (part > 0 && ::pwrite(fd, data, part, static_cast<off_t>(offset)) < 0) ::_exit(66);
  ::raise(SIGKILL);
}

// campaign PATH SEED [TEAR]: appends and rewrites records of the campaign
// table (a new version with a new memo each time, some deleted), reporting
// "RECNO VERSION" after each one the engine answered 0 for, until it is
// killed; with TEAR it tears its TEAR-th write and kills itself there.
// Under the file lock (held): rewrites only, all in one long change.
int campaign(const Args& a, bool held) {
  std::mt19937 rng(static_cast<unsigned>(std::stoul(a.at(1))));
  if (a.size() > 2) tearCountdown = std::stol(a.at(2));
  xb::writehook::set(tearHere);
  IndexedTable campaignTable;
  if (int rc = campaignTable.open(a.at(0)); rc != 0) return rc;
  xb::Table* t = campaignTable.table;
  if (held && t->lockAll() != 0) return 5;
  for (;;) {
    const std::uint32_t count = t->recordCount();
    std::uint32_t recno = 0;
    std::uint32_t ver = 1;
    int rc = 0;
    if (!held && rng() % 10 < 3) {
      recno = count + 1;
      rc = t->appendStart();
      if (rc == 0) rc = campaign::put(*t, recno, ver);
      if (rc == 0) rc = t->append();
    } else {
      recno = 1 + rng() % count;
      rc = t->go(recno);
      ver = static_cast<std::uint32_t>(t->field(1).number()) + 1;
      if (rc == 0) rc = campaign::put(*t, recno, ver);
      if (rc == 0) rc = t->write();
    }
    if (rc != 0) return 4;
    std::printf("%u %u\n", recno, ver);
    std::fflush(stdout);
  }
}

int cmdCampaign(const Args& a) {
  return campaign(a, false);
}

// campaign-held PATH SEED [TEAR]: the same with the file lock held throughout
// and records rewritten only (appends under it are gathered in memory).
int cmdCampaignHeld(const Args& a) {
  return campaign(a, true);
}

// torn-update PATH RECNO [nojournal]: writes the next version of a record
// with the write of the record torn at the page boundary it crosses.
int cmdTornUpdate(const Args& a) {
  xb::Engine engine;
  engine.settings.journal = !(a.size() > 2 && a[2] == "nojournal");
  xb::Table* t = xb::Table::open(engine, a.at(0));
  if (!t) return 2;
  xb::TableIndexes indexes(*t);
  if (indexes.openProduction() != 0) return 3;
  const auto recno = static_cast<std::uint32_t>(std::stoul(a.at(1)));
  if (t->go(recno) != 0) return 4;
  const auto ver = static_cast<std::uint32_t>(t->field(1).number()) + 1;
  if (campaign::put(*t, recno, ver) != 0) return 5;
  tearOffset = t->headerLength() + static_cast<std::int64_t>(recno - 1) * t->recordWidth();
  tearLength = static_cast<std::size_t>(t->recordWidth());
  xb::writehook::set(tearHere);
  t->write();
  return 6;  // not torn: the test fails on this code
}

// The first write that makes the index file longer is cut half way into its
// last page, as a kill can leave it, and the process dies there.
ino_t indexInode = 0;

void tearIndexGrowth(int fd, std::uint64_t offset, const void* data, std::size_t n) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_ino != indexInode ||
      offset + n <= static_cast<std::uint64_t>(st.st_size))
    return;
  if (::pwrite(fd, data, n - 256, static_cast<off_t>(offset)) < 0) ::_exit(66);
  ::raise(SIGKILL);
}

// torn-index-grow PATH: appends the next records of the campaign table until
// an index write past the end of the .CDX is torn (see tearIndexGrowth).
int cmdTornIndexGrow(const Args& a) {
  xb::Engine engine;
  xb::Table* t = xb::Table::open(engine, a.at(0));
  if (!t) return 2;
  xb::TableIndexes indexes(*t);
  if (indexes.openProduction() != 0) return 3;
  struct stat st {};
  if (::stat(indexes.production()->path().c_str(), &st) != 0) return 5;
  indexInode = st.st_ino;
  xb::writehook::set(tearIndexGrowth);
  for (;;) {
    const std::uint32_t recno = t->recordCount() + 1;
    if (t->appendStart() != 0 || campaign::put(*t, recno, 1) != 0 || t->append() != 0) return 4;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: xbase_child <command> args...\n";
    return 64;
  }
  static const std::map<std::string, std::function<int(const Args&)>> commands = {
      {"open", cmdOpen},
      {"lock-record", cmdLockRecord},
      {"lock-all", cmdLockAll},
      {"write-field", cmdWriteField},
      {"append", cmdAppend},
      {"append-forever", cmdAppendForever},
      {"append-memo", cmdAppendMemo},
      {"write-memo", cmdWriteMemo},
      {"campaign", cmdCampaign},
      {"campaign-held", cmdCampaignHeld},
      {"torn-update", cmdTornUpdate},
      {"torn-index-grow", cmdTornIndexGrow},
      {"edit-roads", cmdEditRoads},
  };
  auto it = commands.find(argv[1]);
  if (it == commands.end()) {
    std::cerr << "xbase_child: unknown command " << argv[1] << "\n";
    return 64;
  }
  Args args(argv + 2, argv + argc);
  try {
    return it->second(args);
  } catch (const std::exception& e) {
    std::cerr << "xbase_child: " << e.what() << "\n";
    return 65;
  }
}
