// The other program of the library's multi-process tests. It opens a table
// in a folder through the library, takes what it is told, says "ready" (or
// "failed") on standard output and holds on until its standard input closes.
//
//   hublib_child hold-record DIR TABLE RECNO
//   hublib_child hold-append DIR TABLE
//   hublib_child hold-open   DIR TABLE shared|excl
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "compat/Data4.h"
#include "hublib/EngineSetup.h"
#include "hublib/TableOpen.h"

namespace {

int say(const char* word) {
  std::printf("%s\n", word);
  std::fflush(stdout);
  return 0;
}

void holdUntilStdinCloses() {
  char buf[64];
  while (::read(0, buf, sizeof buf) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || chdir(argv[2]) != 0) return 2;
  const std::string command = argv[1];
  const char* table = argv[3];
  Code4 cb;
  hub::d0init(cb);
  DATA4* data = nullptr;
  TAG4* tag = nullptr;
  int rc = -1;
  if (command == "hold-open" && argc > 4 && std::string(argv[4]) == "excl") {
    rc = hub::d0use_excl(&cb, data, table);
  } else {
    rc = hub::net_use1(&cb, data, tag, table, "hublib_child", __LINE__);
  }
  if (rc == 0 && command == "hold-record" && argc > 4) {
    cb.lockAttempts = 1;
    rc = d4lock(data, std::atol(argv[4]));
  } else if (rc == 0 && command == "hold-append") {
    cb.lockAttempts = 1;
    rc = d4lockAppend(data);
  }
  say(rc == 0 ? "ready" : "failed");
  if (rc == 0) holdUntilStdinCloses();
  return rc == 0 ? 0 : 1;
}
