/*
 * Sets up one-slave relations and, once the engine has placed the tables, moves slaves off deleted
 * records. The slave's key before and after the move decides the outcome. An equal key means
 * another partner for the same master record, a changed one that there is none.
 */
#include "hublib/Relations.h"

#include <string>

#include "hublib/Globals.h"

namespace hub {

RELATE4* r0mast = nullptr;

namespace {

// The first n bytes of the slave's key for its current record.
std::string slaveKey(RELATE4* r, std::size_t n) {
  EXPR4* e = expr4parse(r->data, t4expr(r->dataTag));
  if (!e) return {};
  char* value = nullptr;
  const int len = expr4vary(e, &value);
  std::string key = len > 0 && value ? std::string(value, static_cast<std::size_t>(len)) : "";
  expr4free(e);
  return key.substr(0, n);
}

}  // namespace

int x0relate(DATA4* master, const char* keyExpression, DATA4* slave, TAG4* slaveTag, int,
             RELATE4*& relation) {
  relation = relate4init(master);
  relate4createSlave(relation, slave, keyExpression, slaveTag);
  return 0;
}

void p0relate(RELATE4* relation) {
  RELATE4* r = relation;
  while (relate4next(&r) != relate4complete && r) {
    if (!r->dataTag || !r->masterExpr) continue;
    const int len = expr4len(r->masterExpr);
    if (len >= 80) reportCheck("P0old", __LINE__, "lens >= 80");
    const auto n = static_cast<std::size_t>(len > 0 ? len : 0);
    const std::string before = slaveKey(r, n);
    // A slave on a live record keeps both keys equal and so is not blanked.
    std::string after = before;
    if (d4deleted(r->data)) {
      while (!d4eof(r->data) && d4deleted(r->data)) {
        if (d4skip(r->data, 1) < 0) break;
      }
      after = slaveKey(r, n);
    }
    if (after != before) {
      // Blanks the record buffer alone; with no d4append after it, the table gains no record.
      d4appendStart(r->data, 0);
      d4blank(r->data);
    }
  }
}

}  // namespace hub
