/*
 * Builds a tree of tables and moves the slaves to the records that belong to their master's
 * current one. relate4top and relate4skip move the given relation's table and then call position,
 * which works downwards so that each slave stands right before its own slaves are sought.
 * relate4next walks the tree itself and moves no records. Each node owns its slaves and its
 * expression, and relate4free deletes from the root.
 */
#include "compat/Relate4.h"

#include <algorithm>
#include <string>

#include "compat/Core4.h"

RELATE4St::RELATE4St() = default;
// The slaves are destroyed with their vector, so deleting a node frees everything below it.
RELATE4St::~RELATE4St() {
  expr4free(masterExpr);
}

namespace {

// Seeks one slave for its master's current record, then its own slaves.
int position(RELATE4* r) {
  for (auto& s : r->slaves) {
    int rc;
    // A master at its end has no record to evaluate, so the slave goes to its end too, and the
    // recursion carries this down the branch.
    if (d4eof(r->data)) {
      rc = d4goEof(s->data);
    } else {
      char* key = nullptr;
      const int len = expr4vary(s->masterExpr, &key);
      if (len < 0) return len;
      // The tag must be selected before the seek, and it stays selected on the slave's table
      // afterwards.
      d4tagSelect(s->data, s->dataTag);
      rc = d4seekN(s->data, key, static_cast<short>(len));
      // Only an equal key relates: otherwise the slave shows no record.
      if (rc == r4after) rc = d4goEof(s->data);
    }
    if (rc < 0) return rc;
    rc = position(s.get());
    if (rc < 0) return rc;
  }
  return r4success;
}

}  // namespace

RELATE4* relate4init(DATA4* master) {
  if (master == nullptr) return nullptr;
  auto* r = new RELATE4St;
  r->data = master;
  return r;
}

RELATE4* relate4createSlave(RELATE4* master, DATA4* slave, const char* masterExpr, TAG4* slaveTag) {
  if (master == nullptr || slave == nullptr || masterExpr == nullptr) return nullptr;
  // Parsed against the master's table, and before the node is made, so a bad expression leaves the
  // tree unchanged.
  EXPR4* e = expr4parse(master->data, masterExpr);
  if (e == nullptr) return nullptr;
  auto r = std::make_unique<RELATE4St>();
  r->data = slave;
  r->dataTag = slaveTag;
  r->masterExpr = e;
  r->master = master;
  master->slaves.push_back(std::move(r));
  return master->slaves.back().get();
}

int relate4doAll(RELATE4* relation) {
  return relation ? position(relation) : xb::e4parm;
}

int relate4top(RELATE4* relation) {
  if (relation == nullptr) return xb::e4parm;
  const int rc = d4top(relation->data);
  if (rc < 0) return rc;
  // A failure among the slaves takes precedence; otherwise the caller gets the master's own
  // result, such as end of file.
  const int slaves = position(relation);
  return slaves < 0 ? slaves : rc;
}

int relate4skip(RELATE4* relation, long n) {
  if (relation == nullptr) return xb::e4parm;
  const int rc = d4skip(relation->data, n);
  if (rc < 0) return rc;
  const int slaves = position(relation);
  return slaves < 0 ? slaves : rc;
}

// With a root whose slaves are A and B, and A1 below A, the calls go root to A and A to A1 (down),
// A1 to B (same), then B to null (complete).
int relate4next(RELATE4** relation) {
  if (relation == nullptr || *relation == nullptr) return relate4complete;
  RELATE4* r = *relation;
  if (!r->slaves.empty()) {
    *relation = r->slaves.front().get();
    return relate4down;
  }
  // Up until a relation has a further slave after the one we came from.
  while (r->master != nullptr) {
    auto& siblings = r->master->slaves;
    // The bound leaves out the last sibling, which has no successor, so the walk climbs from it.
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
      if (siblings[i].get() == r) {
        *relation = siblings[i + 1].get();
        return relate4same;
      }
    }
    r = r->master;
  }
  *relation = nullptr;
  return relate4complete;
}

namespace {

// Each table once, even when several relations name it.
void collectTables(RELATE4* r, std::vector<DATA4*>& out) {
  if (std::find(out.begin(), out.end(), r->data) == out.end()) out.push_back(r->data);
  for (auto& s : r->slaves) collectTables(s.get(), out);
}

}  // namespace

int relate4free(RELATE4* relation, int closeFiles) {
  if (relation == nullptr) return xb::e4parm;
  RELATE4* root = relation;
  while (root->master) root = root->master;
  // Tables are gathered while the tree still exists. They are closed after it is deleted, so the
  // expressions are freed while their tables are open.
  std::vector<DATA4*> tables;
  if (closeFiles) collectTables(root, tables);
  delete root;
  for (DATA4* d : tables) d4close(d);
  return r4success;
}
