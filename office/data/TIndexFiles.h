#pragma once
// The extra index files of a table component, one file name per line. The
// list knows its table: lines added while the table is open are opened,
// deleted lines are closed.
#include <QString>
#include <QStringList>

namespace data {

class TCB4Table;

class TIndexFiles {
 public:
  explicit TIndexFiles(TCB4Table& table) : table_(table) {}

  int Count() const { return static_cast<int>(lines_.size()); }
  const QString& operator[](int i) const { return lines_[i]; }
  const QStringList& Lines() const { return lines_; }

  void Add(const QString& name) { Insert(Count(), name); }
  void Insert(int i, const QString& name);
  void Delete(int i);
  void Clear();
  void Assign(const QStringList& lines);  // replaces every line

 private:
  TCB4Table& table_;
  QStringList lines_;
};

}  // namespace data
