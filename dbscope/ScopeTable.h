#pragma once
// The one table of a tool window and everything about it that needs no
// window: the connection and the table component (deleted records shown or
// not, read-only or not), opening by a path, the index choice by field list
// or by tag, natural order, physical record numbers, the BEGIN/END marks and
// the walk between them, and the caption and counts the window shows.
//
// The table is opened in the folder of the path it is given (made absolute
// from the working folder): never in another folder that happens to hold a
// file of the same name. A client of an engine server uses only the path's
// file name: its tables are in the server's data folder, and its one
// connection, made at the first open, stays. Failures raise; the table is
// then closed.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "ScopeClientMode.h"
#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "dataset/DataSource.h"

namespace dbscope {

// The index files a table is shown with. The production index is open in
// the engine whenever the table has one, so every edit reaches its tags;
// `production` only says whether its tags are offered. Attached files (full
// paths) are opened beside it and kept up to date while open.
struct ScopeIndexFiles {
  bool production = true;
  QStringList attached;
  bool operator==(const ScopeIndexFiles&) const = default;
};

class ScopeTable {
 public:
  using Clock = std::function<QDateTime()>;
  explicit ScopeTable(Clock clock = {});
  ~ScopeTable();
  ScopeTable(const ScopeTable&) = delete;
  ScopeTable& operator=(const ScopeTable&) = delete;

  data::TCB4Database Database;
  data::TCB4Table Table;
  ds::DataSource Source;
  Clock Now;

  // Stand-alone or client; fixed before the first open. A client makes the
  // whole process talk to the server, as a client build of the engine does.
  void SetClientMode(ScopeClientMode mode);
  const ScopeClientMode& Client() const { return client_; }
  // A refused connection: the engine's code (the table does not open).
  std::function<void(int code)> ConnectRefused;

  // Applied at the next open.
  bool ShowDeleted = true;
  // Applied at once: an open table is closed and opened again.
  bool ReadOnly() const { return Table.ReadOnly(); }
  void SetReadOnly(bool value);

  using IndexFiles = ScopeIndexFiles;
  const IndexFiles& Indexes() const { return indexes_; }
  // The path the table's production index has (whether it exists or not).
  QString ProductionIndexPath() const;
  // Opens the file's tags beside the ones shown (the production index's
  // when it is that); a file already shown changes nothing.
  void AttachIndexFile(const QString& path);
  // Shows only this file's tags (the production index's when it is that).
  void ReplaceIndexFiles(const QString& path);

  // Opens the table file at path (relative to the working folder) with
  // these index files.
  void Open(const QString& path, const IndexFiles& indexes = {});
  void Close();
  // Closes and opens the same table, keeping its index files and the tag
  // when there is one.
  void Reopen();
  bool IsOpen() const { return Table.Active(); }
  bool Writable() { return IsOpen() && Table.CanModify(); }
  const QString& Folder() const { return folder_; }
  // The folders of DBSCOPE.INI and of the text exports for the open table.
  QString IniFolder() const { return client_.FilesFolder(folder_); }
  QString TextFolder() const { return client_.FilesFolder(folder_); }
  QString FileName() const { return Table.TableName(); }
  // The table name up to its first ".".
  QString BaseName() const;
  // Table name, "--", folder (a client: the server id), "--", the time of
  // opening.
  const QString& Caption() const { return caption_; }
  bool HasField(const QString& name) const;
  // Small integer, integer, float or currency: the fields that add up and
  // clear to 0.
  static bool Numeric(const ds::Field* f);
  QStringList FieldNames() const;

  // Index choice: the definitions' field lists ("A;B") and the tag names.
  const QStringList& IndexEntries() const { return entries_; }
  const QStringList& TagNames() const { return tags_; }
  int SelectedEntry() const { return selectedEntry_; }
  const QString& SelectedTag() const { return selectedTag_; }
  // The filter of the selected tag ("" when none or unknown).
  const QString& TagFilter() const { return filter_; }
  // The columns the key grid shows for the choice ("" list: every field).
  const QStringList& KeyColumns() const { return keyColumns_; }
  void ChooseEntry(int entry);
  void ChooseTag(const QString& tag);
  void NaturalOrder();
  // Empties the index lists; the engine keeps the indexes open.
  void HideIndexLists() { clearIndexLists(); }
  // Natural order, the record, then the selected tag again (also on failure).
  void GoToPhysical(int recNo);

  // The physical number of the current record (0 at the end or when closed).
  int PhysicalRecNo();
  // The physical number a bookmark of a table component stands for (0: none).
  static int RecNoOf(const ds::Bookmark& b);
  // Whether the record with this physical number carries the deletion mark.
  bool MarkedDeleted(int recNo);

  // The record-range marks.
  bool HasBegin() const { return !begin_.empty(); }
  bool HasEnd() const { return !end_.empty(); }
  bool HasMarks() const { return HasBegin() && HasEnd(); }
  // Marks the current record; a new BEGIN clears END. The physical number.
  int MarkBegin();
  int MarkEnd();
  void DropMarks();
  void GoToBegin();
  void GoToEnd();
  // Walks from BEGIN to END in the current order (to the end of the table
  // when END does not follow BEGIN), calling visit on each record.
  void WalkMarked(const std::function<void()>& visit);
  // The same records through the engine alone, the dataset staying where it
  // is: visit sees the engine on each (its physical number).
  void WalkMarkedRecords(const std::function<void(int recNo)>& visit);

  // Runs after the table opened and before it closes (the window follows).
  std::function<void()> AfterOpen, BeforeClose;

 private:
  void connectToServer(data::TCB4Database& db);
  void openIn(const QString& folder, const QString& name);
  void applyIndexes(const IndexFiles& indexes);
  bool isProductionIndex(const QString& path) const;
  void refillIndexLists();
  void clearIndexLists();
  void goToBookmark(const ds::Bookmark& b);

  ScopeClientMode client_;
  bool serverConnected_ = false;
  std::optional<bool> restoreClientServerMode_;
  QString folder_;
  QString caption_;
  IndexFiles indexes_;
  QStringList entries_, tags_, keyColumns_;
  int selectedEntry_ = -1;
  QString selectedTag_;
  QString filter_;
  ds::Bookmark begin_, end_;
};

}  // namespace dbscope
