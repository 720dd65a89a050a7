// Draws sequence numbers in a process of its own:
//   datamodule_child DIR NAME DAY COUNT [hold]
// opens the data module, answers "ready" and draws when a line comes on its
// input; it prints each number on a line, or "error: TEXT" and stops. With
// the day "*" it draws one number on each of COUNT new days instead,
// printing "DAY NUMBER" lines: every draw is then the first of its counter.
// A refused lock prints "waiting" once, at its first retry. With "hold" it
// stops where a new counter row is about to be appended, answers "held" and
// goes on at the next line of its input.
#include <QDate>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "data/TDMAIN.h"
#include "dataset/DatabaseError.h"

namespace {

void say(const std::string& line) {
  std::cout << line << std::endl;
}

void waitForLine() {
  std::string line;
  std::getline(std::cin, line);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) return 2;
  try {
    data::TDMAIN dm({QString::fromUtf8(argv[1])}, {});
    dm.cb4AUT_MAST.Open();
    dm.lockWait.attempts = 1000000;
    bool waited = false;
    dm.lockWait.sleep = [&](int) {
      if (!waited) say("waiting");
      waited = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    if (argc == 6 && std::string(argv[5]) == "hold")
      dm.beforeCounterAppend = [] {
        say("held");
        waitForLine();
      };
    say("ready");
    waitForLine();
    const int count = std::stoi(argv[4]);
    const QString name = QString::fromUtf8(argv[2]);
    const QString day = QString::fromUtf8(argv[3]);
    for (int i = 0; i < count; ++i) {
      if (day != QStringLiteral("*")) {
        say(std::to_string(dm.NextSeqNo(name, day)));
        continue;
      }
      const QString d = QDate(2024, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd"));
      say(d.toStdString() + " " + std::to_string(dm.NextSeqNo(name, d)));
    }
  } catch (const std::exception& e) {
    say(std::string("error: ") + e.what());
    return 1;
  }
  return 0;
}
