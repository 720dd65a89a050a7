#pragma once
// The values the tool's instances share: "mod_time", the time any instance
// last opened or closed a table or closed its window, which every instance
// watches to refresh its window menu; and per table name the comma text of
// the columns last chosen for the main grid. They live in one small file of
// "key=value" lines (the user's DBSCOPE settings; a test gives its own),
// read afresh at every look: another instance may have written it, and a
// new stamp has the same length as the old one, so nothing cached by size
// or time would notice. Writes go through a lock file and a rename.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

namespace dbscope {

class ScopeSettings {
 public:
  // An empty path: the user's settings file of the tool.
  explicit ScopeSettings(const QString& path = {});
  const QString& Path() const { return path_; }

  QString ModTime() const;
  void WriteModTime(const QDateTime& now);
  // The stored columns of a table ("" list when none).
  QStringList GridFields(const QString& tableBase) const;
  void SetGridFields(const QString& tableBase, const QStringList& fields);
  // The failure of the last write ("" when it worked).
  QString WriteError() const { return writeError_; }

 private:
  QMap<QString, QString> read() const;
  void write(const QString& key, const QString& value);
  QString path_;
  QString writeError_;
};

}  // namespace dbscope
