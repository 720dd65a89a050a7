// The second process of the lock tests. Commands:
//   trylock FOLDER TABLE RECNO       one lock attempt; prints the engine's answer
//   write FOLDER TABLE FIELD VALUE   edits the first record and posts; prints "done"
#include <cstdio>
#include <cstring>
#include <string>

#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "dataset/DatabaseError.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string command = argv[1];
  try {
    data::TCB4Database db;
    db.SetDatabaseName(QStringLiteral("Child"));
    db.SetTablePath(QString::fromUtf8(argv[2]));
    db.SetLockAttempts(1);
    data::TCB4Table t;
    t.SetDatabaseName(QStringLiteral("Child"));
    t.SetTableName(QString::fromUtf8(argv[3]));
    t.Open();
    if (command == "trylock" && argc == 5) {
      std::printf("%d\n", d4lock(t.Handle(), std::atol(argv[4])));
      return 0;
    }
    if (command == "write" && argc == 6) {
      t.Edit();
      t.FieldByName(QString::fromUtf8(argv[4])).SetAsString(QString::fromUtf8(argv[5]));
      t.Post();
      std::printf("done\n");
      return 0;
    }
  } catch (const ds::DatabaseError& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 2;
}
