#pragma once
// Tab-separated text files of the open table: the marked records written
// out with a "Deleted" column first, their physical record numbers, and
// such a file read back, appending every line or, keyed on the chosen
// index, updating the record of the same key and appending the others.
//
// Text is in the table's code page. Character, number, integer, date,
// logical and wide fields are written; memo and binary fields are not, and
// an import never touches them, so a keyed import keeps a record's memos.
// Lines of any length are one record. Failures raise with the user's
// message; what was posted before stays and is counted.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "ImportRun.h"
#include "ScopeTable.h"

namespace dbscope {

class TextTransfer {
 public:
  explicit TextTransfer(ScopeTable& scope) : scope_(scope) {}

  // The fields written, in order (empty: every field of the table).
  QStringList Columns;
  // Headings that replace field names in the header line (by field name).
  QHash<QString, QString> Headings;

  // The file of the open table in the folder: its name with ".txt".
  QString FileIn(const QString& folder) const;

  // The marked records; the table is on the BEGIN record afterwards.
  void Export(const QString& path);
  // Their physical numbers and deletion marks.
  void ExportRecNos(const QString& path);
  // The marked records in the layout of the export as Unicode text for the
  // clipboard: numbers, integers and dates as their text, not widened, and
  // wide text with every character it holds.
  QString ClipText();
  // Reads the file into the table; count holds what was posted, also when
  // it raises.
  void Import(const QString& path, bool keyed, TextImportCount& count);

 private:
  // The fields written with their headings.
  std::vector<std::pair<ds::Field*, QString>> headedColumns() const;
  // Visits the marked records with the engine on each (its physical number).
  void walk(const std::function<void(int)>& visit);
  void walkTo(const QString& path, const QByteArray& header,
              const std::function<void(QByteArray&, int)>& line);
  ScopeTable& scope_;
};

}  // namespace dbscope
