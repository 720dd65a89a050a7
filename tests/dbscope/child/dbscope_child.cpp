// A second user of the tool's table layer for the two-process tests.
//
//   dbscope_child edit TABLE RECNO NAME
//     opens the table with the MOD_TIME box ticked, puts record RECNO in
//     edit state (its record lock held) and prints "editing" (or "refused:
//     MESSAGE"); on a line from stdin it stores NAME, posts, prints "posted".
//   dbscope_child lock TABLE
//     opens the table, takes its file lock and prints "locked"; on a line
//     from stdin it lets go and prints "unlocked".
#include <QCoreApplication>
#include <iostream>
#include <string>

#include "ChangeStamps.h"
#include "ScopeTable.h"
#include "compat/Data4.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "lock") {
    dbscope::ScopeTable scope;
    scope.Open(QString::fromLocal8Bit(argv[2]));
    if (d4lockAll(scope.Table.Handle()) != 0) {
      std::cout << "refused" << std::endl;
      return 1;
    }
    std::cout << "locked" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    d4unlock(scope.Table.Handle());
    std::cout << "unlocked" << std::endl;
    return 0;
  }
  if (argc < 5 || std::string(argv[1]) != "edit") {
    std::cerr << "usage: dbscope_child edit TABLE RECNO NAME | lock TABLE\n";
    return 2;
  }
  try {
    dbscope::ScopeTable scope;
    dbscope::ChangeStamps stamps(scope);
    scope.Open(QString::fromLocal8Bit(argv[2]));
    stamps.TableOpened();
    stamps.SetModTimeOn(true);
    scope.GoToPhysical(std::stoi(argv[3]));
    scope.Table.Edit();
    std::cout << "editing" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    scope.Table.FieldByName(QStringLiteral("NAME")).SetAsString(QString::fromLocal8Bit(argv[4]));
    scope.Table.Post();
    std::cout << "posted" << std::endl;
  } catch (const std::exception& e) {
    std::cout << "refused: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
