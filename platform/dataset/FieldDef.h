/*
 * Keeps an ordered list of column descriptions, numbered as they are added and found by position
 * or name.
 */
#pragma once
// Field definitions: what a dataset's cursor offers, from which its default
// fields are made.
#include <QString>
#include <vector>

#include "dataset/DataSetTypes.h"
#include "dataset/SameName.h"

namespace ds {

struct FieldDef {
  QString name;
  FieldType dataType = FieldType::Unknown;
  int size = 0;
  int precision = 0;
  bool required = false;
  int fieldNo = 0;  // 1-based, in definition order
};

class FieldDefs {
 public:
  void Clear() { defs_.clear(); }
  FieldDef& Add(const QString& name, FieldType type, int size = 0, bool required = false);
  int Count() const { return static_cast<int>(defs_.size()); }
  const FieldDef& operator[](int i) const { return defs_[static_cast<std::size_t>(i)]; }
  FieldDef& operator[](int i) { return defs_[static_cast<std::size_t>(i)]; }
  // Case-insensitive; -1 when none.
  int IndexOf(const QString& name) const;
  bool updated = false;

 private:
  std::vector<FieldDef> defs_;
};

// The number is taken before the append, so the definition at index 0 gets fieldNo 1. The returned
// reference points into the vector: finish with it before the next Add, which may move the
// elements, or Clear.
inline FieldDef& FieldDefs::Add(const QString& name, FieldType type, int size, bool required) {
  FieldDef d;
  d.name = name;
  d.dataType = type;
  d.size = size;
  d.required = required;
  d.fieldNo = Count() + 1;
  defs_.push_back(d);
  return defs_.back();
}

// A linear search in definition order, so of two equal names the first wins.
inline int FieldDefs::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (sameName(defs_[static_cast<std::size_t>(i)].name, name)) return i;
  return -1;
}

}  // namespace ds
