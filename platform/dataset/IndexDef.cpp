/*
 * Stores index definitions and picks one by name or by the leading fields of its key.
 */
#include "dataset/IndexDef.h"

#include "dataset/DatabaseError.h"
#include "dataset/SameName.h"

namespace ds {

// The reference lasts only until the vector grows or is cleared.
IndexDef& IndexDefs::Add(IndexDef def) {
  defs_.push_back(std::move(def));
  return defs_.back();
}

const IndexDef* IndexDefs::Find(const QString& name) const {
  for (const auto& d : defs_)
    if (sameName(d.name, name)) return &d;
  return nullptr;
}

const IndexDef* IndexDefs::GetIndexForFields(const QString& fields, bool caseInsensitive) const {
  const auto n = fields.size();
  // The first pass wants the whole key, the second a prefix ending at a field boundary. Asked for
  // "A;B", it accepts "A;B;C", where a semicolon follows, but not "A;BC". Expression indexes are
  // skipped, as their text is no field list.
  for (int pass = 0; pass < 2; ++pass) {
    const bool exact = pass == 0;
    for (const auto& d : defs_) {
      if (d.options.expression || d.options.caseInsensitive != caseInsensitive) continue;
      if (exact) {
        if (d.fields.compare(fields, Qt::CaseInsensitive) == 0) return &d;
      } else if (d.fields.left(n).compare(fields, Qt::CaseInsensitive) == 0 &&
                 (d.fields.size() == n || d.fields.at(n) == u';')) {
        return &d;
      }
    }
  }
  return nullptr;
}

const IndexDef& IndexDefs::FindIndexForFields(const QString& fields) const {
  const IndexDef* d = GetIndexForFields(fields, false);
  if (d == nullptr) d = GetIndexForFields(fields, true);
  if (d == nullptr)
    databaseError(formatMessage("No index for fields '%s'", fields.toUtf8().constData()));
  return *d;
}

}  // namespace ds
