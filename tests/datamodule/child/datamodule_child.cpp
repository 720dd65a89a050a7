// Draws sequence numbers in a process of its own:
//   datamodule_child DIR NAME DAY COUNT
// prints each number on a line, or "error: TEXT" and stops.
#include <cstdio>
#include <string>

#include "data/TDMAIN.h"
#include "dataset/DatabaseError.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  try {
    data::TDMAIN dm({QString::fromUtf8(argv[1])}, {});
    dm.lockWait.attempts = 1000;
    dm.lockWait.delayMs = 1;
    const int count = std::stoi(argv[4]);
    for (int i = 0; i < count; ++i)
      std::printf("%d\n", dm.NextSeqNo(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3])));
  } catch (const std::exception& e) {
    std::printf("error: %s\n", e.what());
    return 1;
  }
  return 0;
}
