// A client of the engine server in a process of its own, driven by lines on
// its standard input; each command answers one line with the result code.
//   server_child SERVER_ID PASSWORD TABLE
//   lock N | unlock | append KEY | quit
#include <cstdio>
#include <iostream>
#include <string>

#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Field4.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  CODE4* cb = code4initP();
  code4errOff(cb, 1);
  code4lockAttempts(cb, 1);
  int rc = code4connect(cb, argv[1], "89519", "PUBLIC", argv[2], nullptr);
  DATA4* d = rc == 0 ? d4open(cb, argv[3]) : nullptr;
  std::printf("%d\n", d ? 0 : (rc != 0 ? rc : code4errorCode(cb, 0)));
  std::fflush(stdout);
  std::string command;
  while (d && std::cin >> command) {
    if (command == "lock") {
      long recno = 0;
      std::cin >> recno;
      rc = d4lock(d, recno);
    } else if (command == "unlock") {
      rc = d4unlock(d);
    } else if (command == "append") {
      std::string key;
      std::cin >> key;
      d4appendStart(d, 0);
      f4assign(d4fieldJ(d, 1), key.c_str());
      rc = d4append(d);
    } else {
      break;
    }
    std::printf("%d\n", rc);
    std::fflush(stdout);
  }
  code4initUndo(cb);
  return 0;
}
