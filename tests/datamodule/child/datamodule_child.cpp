// Draws sequence numbers in a process of its own:
//   datamodule_child DIR NAME DAY COUNT
// prints each number on a line, or "error: TEXT" and stops. With the day
// "*" it draws one number on each of COUNT new days instead, printing
// "DAY NUMBER" lines: every draw is then the first of its counter.
#include <QDate>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "data/TDMAIN.h"
#include "dataset/DatabaseError.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  try {
    data::TDMAIN dm({QString::fromUtf8(argv[1])}, {});
    // Both children start drawing together, when the test makes DIR/go.
    while (!std::filesystem::exists(std::filesystem::path(argv[1]) / "go"))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    dm.lockWait.attempts = 1000;
    dm.lockWait.delayMs = 1;
    const int count = std::stoi(argv[4]);
    const QString name = QString::fromUtf8(argv[2]);
    const QString day = QString::fromUtf8(argv[3]);
    for (int i = 0; i < count; ++i) {
      if (day != QStringLiteral("*")) {
        std::printf("%d\n", dm.NextSeqNo(name, day));
        continue;
      }
      const QString d = QDate(2024, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd"));
      std::printf("%s %d\n", qPrintable(d), dm.NextSeqNo(name, d));
    }
  } catch (const std::exception& e) {
    std::printf("error: %s\n", e.what());
    return 1;
  }
  return 0;
}
