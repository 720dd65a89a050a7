// Helper program for multi-process tests of the engine:
//   xbase_child <command> args...
// It talks to the test over stdout (one line per event) and waits for a line
// or end of file on stdin where a command holds something.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "ChildMemo.h"
#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/Table.h"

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
