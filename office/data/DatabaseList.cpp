#include "data/DatabaseList.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "data/TCB4Database.h"
#include "dataset/DatabaseError.h"

namespace data {

namespace {

struct List {
  std::shared_mutex lock;
  std::vector<std::pair<QString, TCB4Database*>> entries;
  std::unique_ptr<TCB4Database> defaultDatabase;
};

// The list lives as long as the program: connections of static lifetime
// unregister themselves at exit.
List& list() {
  static List* l = new List;
  return *l;
}

}  // namespace

namespace {

// Under the write lock: refuses a name another connection holds, then drops
// the connection's own entry, so a refused rename leaves the list unchanged.
void enter(List& l, TCB4Database* database, const QString& name) {
  for (const auto& e : l.entries)
    if (e.second != database && e.first.compare(name, Qt::CaseInsensitive) == 0)
      ds::databaseError(
          ds::formatMessage("Duplicate database name '%s'", name.toUtf8().constData()));
  std::erase_if(l.entries, [&](const auto& e) { return e.second == database; });
  l.entries.emplace_back(name, database);
}

}  // namespace

void RegisterDatabase(TCB4Database* database, const QString& name) {
  List& l = list();
  std::unique_lock guard(l.lock);
  enter(l, database, name);
}

void UnregisterDatabase(TCB4Database* database) {
  List& l = list();
  std::unique_lock guard(l.lock);
  for (auto it = l.entries.begin(); it != l.entries.end(); ++it) {
    if (it->second == database) {
      l.entries.erase(it);
      return;
    }
  }
}

TCB4Database* FindDatabase(const QString& name) {
  List& l = list();
  std::shared_lock guard(l.lock);
  for (const auto& e : l.entries)
    if (e.first.compare(name, Qt::CaseInsensitive) == 0) return e.second;
  return nullptr;
}

TCB4Database& DefaultDatabase() {
  List& l = list();
  std::unique_lock guard(l.lock);
  if (!l.defaultDatabase) l.defaultDatabase = std::make_unique<TCB4Database>();
  return *l.defaultDatabase;
}

}  // namespace data
