#pragma once
// Index definitions of a dataset: one per index (tag) the cursor can order
// by, with the fields of its key.
#include <QString>
#include <vector>

namespace ds {

struct IndexOptions {
  bool unique = false;
  bool descending = false;
  bool caseInsensitive = false;
  bool expression = false;
  bool operator==(const IndexOptions&) const = default;
};

struct IndexDef {
  QString name;
  QString fields;  // ";"-separated, or the whole expression of an expression index
  IndexOptions options;
  QString descFields;
  QString caseInsFields;
  QString source;  // the index file
};

class IndexDefs {
 public:
  void Clear() { defs_.clear(); }
  IndexDef& Add(IndexDef def);
  int Count() const { return static_cast<int>(defs_.size()); }
  const IndexDef& operator[](int i) const { return defs_[static_cast<std::size_t>(i)]; }
  // By name, without regard to case; nullptr when none.
  const IndexDef* Find(const QString& name) const;
  // The index whose key starts with these fields ("A;B"), of the asked
  // case sensitivity, an exact match preferred; nullptr when none.
  const IndexDef* GetIndexForFields(const QString& fields, bool caseInsensitive) const;
  // The same, case-sensitive first; raises "No index for fields '%s'".
  const IndexDef& FindIndexForFields(const QString& fields) const;

  bool updated = false;

 private:
  std::vector<IndexDef> defs_;
};

}  // namespace ds
