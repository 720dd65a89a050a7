#pragma once
// Field names are found regardless of case, as the program always has, but
// without folding the names of every field at each look: each name keeps a
// key of its ASCII letters folded, and only names with the same key are
// compared. A name with other characters has key 0 and is always compared
// (such a letter may fold to an ASCII one).
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace ds {

class FieldNameKeys {
 public:
  static std::uint32_t keyOf(QStringView name);

  void clear() { keys_.clear(); }
  void add(QStringView name) { keys_.push_back(keyOf(name)); }
  void reserve(std::size_t n) { keys_.reserve(n); }
  std::size_t size() const { return keys_.size(); }
  std::uint32_t operator[](std::size_t i) const { return keys_[i]; }

  // The first place whose name (nameAt(i)) equals name regardless of case;
  // -1 when none.
  template <class NameAt>
  int find(QStringView name, NameAt nameAt) const {
    return find(name, keyOf(name), nameAt);
  }
  // The same, for a name whose key is known.
  template <class NameAt>
  int find(QStringView name, std::uint32_t key, NameAt nameAt) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      const std::uint32_t k = keys_[i];
      if (k == key ? same(key, nameAt(i), name)
                   : (k == 0 || key == 0) && sameWhole(nameAt(i), name))
        return static_cast<int>(i);
    }
    return -1;
  }

 private:
  static bool same(std::uint32_t key, QStringView a, QStringView b) {
    return key == 0 ? sameWhole(a, b) : sameAscii(a, b);
  }
  static bool sameWhole(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
  }
  static bool sameAscii(QStringView a, QStringView b);

  std::vector<std::uint32_t> keys_;
};

}  // namespace ds
