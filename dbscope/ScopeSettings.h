#pragma once
// The values the tool's instances share: "mod_time", the time any instance
// last opened or closed a table or closed its window, which every instance
// watches to refresh its window menu; and per table name the comma text of
// the columns last chosen for the main grid. They live in one settings file
// (the user's DBSCOPE settings; a test gives its own file).
#include <QDateTime>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

namespace dbscope {

class ScopeSettings {
 public:
  // An empty path: the user's settings file of the tool.
  explicit ScopeSettings(const QString& path = {});

  QString ModTime();
  void WriteModTime(const QDateTime& now);
  // The stored columns of a table ("" list when none); read afresh each time.
  QStringList GridFields(const QString& tableBase);
  void SetGridFields(const QString& tableBase, const QStringList& fields);
  // The failure of the last write ("" when it worked).
  QString WriteError() const { return writeError_; }

 private:
  void sync();
  std::unique_ptr<QSettings> settings_;
  QString writeError_;
};

}  // namespace dbscope
