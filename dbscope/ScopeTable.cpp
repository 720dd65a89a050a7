/*
 * Opens one table, alone or through a server connection, and keeps the index choice and range
 * marks that belong to that opening. Open, Reopen, SetReadOnly and the index file changes all end
 * in openIn(), which sets paths and options, opens the table, refills the index lists and then
 * calls AfterOpen. Close() undoes this in the other direction, calling BeforeClose while the table
 * is still open. Folder, file name and indexes_ outlast a close, and the reopening methods rely on
 * that.
 */
#include "ScopeTable.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Index4.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

namespace {

// Each window's connection has a name of its own in the process-wide list.
QString connectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("DBSCOPE%1").arg(++counter);
}

// A bookmark is the four bytes of the physical record number; goToBookmark() and RecNoOf() read
// the same layout back.
ds::Bookmark bookmarkOf(std::int32_t recNo) {
  ds::Bookmark b(sizeof recNo, '\0');
  std::memcpy(b.data(), &recNo, sizeof recNo);
  return b;
}

// A file of that name in the folder, whatever the case of its letters.
bool fileInFolder(const QString& folder, const QString& name) {
  // QDir name filters ignore case unless told otherwise, so "stock.cdx" also finds STOCK.CDX where
  // file names are case-sensitive.
  const QStringList found = QDir(folder).entryList({name}, QDir::Files);
  return !found.isEmpty();
}

}  // namespace

ScopeTable::ScopeTable(Clock clock) : Now(std::move(clock)) {
  if (!Now) Now = [] { return QDateTime::currentDateTime(); };
  Database.SetDatabaseName(connectionName());
  Database.LoginPrompt = false;
  code4compatibility(Database.Handle(), 30);
  Database.SetLockAttempts(3);
  Table.SetDatabaseName(Database.DatabaseName());
  Source.SetDataSet(&Table);
  // The handler holds this object's address, one reason why the class must not be copied.
  Database.BeforeConnect = [this](data::TCB4Database& db) { connectToServer(db); };
}

void ScopeTable::SetClientMode(ScopeClientMode mode) {
  client_ = std::move(mode);
  if (!client_.On()) return;
  // Saved on the first call only: a second call would otherwise store the value already changed
  // here, and the destructor would put back the wrong one for the whole process.
  if (!restoreClientServerMode_) restoreClientServerMode_ = data::TCB4Database::ClientServerMode;
  data::TCB4Database::ClientServerMode = true;
  // The connection asks the engine once more after its before-connect
  // handler: the server is already reached by then.
  Database.connector = [this](CODE4*, const char*, const char*, const char*, const char*,
                              const char*) {
    return serverConnected_ ? static_cast<int>(r4connected) : static_cast<int>(e4parm);
  };
}

void ScopeTable::connectToServer(data::TCB4Database& db) {
  // Cleared first, so that after a failed attempt the connector answers e4parm instead of
  // repeating an earlier success.
  serverConnected_ = false;
  client_.ReadClientFile();
  if (!client_.On()) return;
  db.SetTablePath(client_.ServerPath());
  db.SetIndexPath(client_.ServerPath());
  const int rc = client_.Connect(db.Handle());
  // A negative code goes to ConnectRefused first and then ends the opening as an exception; -5
  // gives the text "ERRNO:-5".
  if (rc < 0) {
    if (ConnectRefused) ConnectRefused(rc);
    throw std::runtime_error(QStringLiteral("ERRNO:%1").arg(rc).toStdString());
  }
  serverConnected_ = true;
}

// The data source is detached before the table closes. Table.Close() is called directly, so
// BeforeClose does not run into a window that may be half destroyed, and its exceptions stop here
// because a destructor must not throw.
ScopeTable::~ScopeTable() {
  Source.SetDataSet(nullptr);
  try {
    Table.Close();
  } catch (...) {
  }
  if (restoreClientServerMode_) data::TCB4Database::ClientServerMode = *restoreClientServerMode_;
}

// Cuts at the first dot, unlike the production index's name, which drops only the last suffix:
// "A.B.DBF" gives "A" here but "A.B.CDX" there.
QString ScopeTable::BaseName() const {
  const QString name = FileName();
  const int dot = name.indexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

void ScopeTable::SetReadOnly(bool value) {
  const bool wasOpen = IsOpen();
  if (wasOpen) Close();
  Table.SetReadOnly(value);
  if (wasOpen) openIn(folder_, FileName());
}

void ScopeTable::Open(const QString& path, const IndexFiles& indexes) {
  const QFileInfo info(path);
  if (IsOpen()) Close();
  // Set before openIn(), which reads the attached files from here.
  indexes_ = indexes;
  if (client_.On()) {
    // A name typed with a folder of another machine keeps only its name.
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // With no separator slash is -1, so mid(0) keeps the whole text.
    openIn(QString(), path.mid(slash + 1));
    return;
  }
  openIn(info.absolutePath(), info.fileName());
}

// Gives the name as the folder spells it when the file exists, otherwise the table's base name
// with ".CDX".
QString ScopeTable::ProductionIndexPath() const {
  const QString base = QFileInfo(FileName()).completeBaseName();
  const QStringList found = QDir(folder_).entryList({base + QStringLiteral(".cdx")}, QDir::Files);
  return QDir(folder_).filePath(found.isEmpty() ? base + QStringLiteral(".CDX") : found.first());
}

bool ScopeTable::isProductionIndex(const QString& path) const {
  return QFileInfo(path).absoluteFilePath().compare(ProductionIndexPath(), Qt::CaseInsensitive) ==
         0;
}

void ScopeTable::AttachIndexFile(const QString& path) {
  if (!IsOpen()) return;
  const QString file = QFileInfo(path).absoluteFilePath();
  IndexFiles next = indexes_;
  if (isProductionIndex(file))
    next.production = true;  // always open: only its tags come back
  else if (!next.attached.contains(file, Qt::CaseInsensitive))
    next.attached << file;
  if (!(next == indexes_)) applyIndexes(next);
}

void ScopeTable::ReplaceIndexFiles(const QString& path) {
  if (!IsOpen()) return;
  const QString file = QFileInfo(path).absoluteFilePath();
  // The default value means production tags and no attached file; the other hides the production
  // tags and offers just this file's.
  applyIndexes(isProductionIndex(file) ? IndexFiles{} : IndexFiles{false, {file}});
}

// The table is opened again with the new files, so that a file that cannot
// be opened leaves the table as it was.
void ScopeTable::applyIndexes(const IndexFiles& indexes) {
  const IndexFiles before = indexes_;
  Table.DisableControls();
  // Controls come back on every way out, also when the old files have to be restored and the
  // exception goes on.
  ds::ScopeExit enable([&] { Table.EnableControls(); });
  Close();
  indexes_ = indexes;
  try {
    openIn(folder_, FileName());
    // Tags are chosen by name: a second tag of the same name would show
    // the order of the first one under its name.
    const ds::IndexDefs& defs = Table.IndexDefs();
    for (int i = 1; i < defs.Count(); ++i)
      if (defs.Find(defs[i].name) != &defs[i])
        throw std::runtime_error((QStringLiteral("索引名稱重複：") + defs[i].name).toStdString());
  } catch (...) {
    // The table may be open at this point, when the duplicate check threw, or closed, when the
    // opening did; Close() copes with both. If the old files fail too, the table stays closed.
    Close();
    indexes_ = before;
    try {
      openIn(folder_, FileName());
    } catch (...) {  // the failure of the new file is the one reported
    }
    throw;
  }
}

void ScopeTable::openIn(const QString& folder, const QString& name) {
  if (client_.On()) {
    // A client keeps its connection from one table to the next; connectToServer() has set the
    // table path by the time folder_ is read from it. The other branch closes the connection so
    // the new folder can be set.
    if (!Database.Connected()) Database.Open();
    code4log(Database.Handle(), 0);
    folder_ = Database.TablePath();
  } else {
    Database.Close();
    code4log(Database.Handle(), 0);
    Database.SetTablePath(folder);
    Database.SetIndexPath(folder);
    folder_ = folder;
  }
  // The old table's tag goes before the new name comes, as the new table may have no such tag.
  Table.SetIndexName(QString());
  Table.SetTableName(name);
  begin_.clear();
  end_.clear();
  data::TCB4TableOptions options = data::toRecognizeTagExpressions | data::toInvalidDatesAsNull;
  if (ShowDeleted) options |= data::toShowDeletedRecords;
  // Only a production index that is there is asked for: a table whose
  // header names one that is missing still opens, without tags.
  if (client_.AlwaysProductionIndex() ||
      fileInFolder(folder_, QFileInfo(name).completeBaseName() + QStringLiteral(".cdx")))
    options |= data::toUseProductionIndex;
  Table.SetOptions(options);
  for (const QString& file : indexes_.attached) Table.IndexFiles().Add(file);
  Table.Open();
  // The lists, the position on the last record and the caption are all ready before AfterOpen lets
  // the window look at them.
  refillIndexLists();
  Table.Last();
  caption_ = FileName() + QStringLiteral("--") + client_.CaptionPlace(folder_) +
             QStringLiteral("--") + Now().toString(QStringLiteral("hh:mm:ss"));
  if (AfterOpen) AfterOpen();
}

void ScopeTable::Close() {
  if (!IsOpen()) return;
  // Runs while records and fields can still be read. A table that is already closed returned
  // above, so the handler runs once per opening.
  if (BeforeClose) BeforeClose();
  begin_.clear();
  end_.clear();
  Table.Close();
  clearIndexLists();
}

void ScopeTable::clearIndexLists() {
  entries_.clear();
  tags_.clear();
  keyColumns_.clear();
  selectedEntry_ = -1;
  selectedTag_.clear();
  filter_.clear();
}

void ScopeTable::Reopen() {
  if (!IsOpen()) return;
  // Read before closing, because openIn() clears the index name. A tag that is gone after
  // reopening leaves natural order.
  const QString tag = Table.IndexName();
  Table.DisableControls();
  ds::ScopeExit enable([&] { Table.EnableControls(); });
  Close();
  openIn(folder_, FileName());
  if (!tag.isEmpty() && tags_.contains(tag, Qt::CaseInsensitive)) ChooseTag(tag);
}

bool ScopeTable::HasField(const QString& name) const {
  return IsOpen() && Table.FindField(name) != nullptr;
}

bool ScopeTable::Numeric(const ds::Field* f) {
  if (f == nullptr) return false;
  switch (f->DataType()) {
    case ds::FieldType::Smallint:
    case ds::FieldType::Integer:
    case ds::FieldType::Float:
    case ds::FieldType::Currency:
      return true;
    default:
      return false;
  }
}

QStringList ScopeTable::FieldNames() const {
  QStringList names;
  if (!IsOpen()) return names;
  for (int i = 0; i < Table.FieldCount(); ++i) names << Table.Fields(i).FieldName();
  return names;
}

void ScopeTable::refillIndexLists() {
  clearIndexLists();
  Table.UpdateIndexDefs();
  ds::IndexDefs& defs = Table.IndexDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    // With production tags on, every definition is listed; without them, just those whose source
    // is an attached file.
    if (!indexes_.production && !indexes_.attached.contains(defs[i].source)) continue;
    // entries_ and tags_ grow together, so one index stands for the same definition in both.
    entries_ << defs[i].fields;
    tags_ << defs[i].name;
  }
}

namespace {

QString tagFilter(DATA4* handle, const QString& tag) {
  TAG4* t = d4tag(handle, tag.toUtf8().constData());
  const char* filter = t != nullptr ? t4filter(t) : nullptr;
  return filter != nullptr ? QString::fromUtf8(filter) : QString();
}

}  // namespace

// Changes the order while keeping the current record: its bookmark is taken first and revisited on
// leaving, whether or not the index change worked. The marks go, since a range marked in one order
// means other records in another.
void ScopeTable::ChooseEntry(int entry) {
  if (!IsOpen() || entry < 0 || entry >= entries_.size()) return;
  DropMarks();
  const ds::Bookmark back = Table.GetBookmark();
  ds::ScopeExit goBack([&] {
    try {
      if (!back.empty()) Table.GotoBookmark(back);
    } catch (...) {  // the failure of the index change is the one reported
    }
  });
  selectedEntry_ = entry;
  keyColumns_ = entries_[entry].split(QLatin1Char(';'));
  const QString name = tags_[entry];
  selectedTag_ = name;
  filter_ = tagFilter(Table.Handle(), name);
  Table.SetIndexName(name);
}

// Sets the index first, so a tag that raises leaves the earlier selection and marks untouched. The
// key columns come from the table's index fields, and the matching entry is looked up by name;
// without a match it stays -1 and the filter is empty.
void ScopeTable::ChooseTag(const QString& tag) {
  if (!IsOpen()) return;
  Table.SetIndexName(tag);
  selectedTag_ = tag;
  DropMarks();
  keyColumns_.clear();
  for (int i = 0; i < Table.IndexFieldCount(); ++i) keyColumns_ << Table.IndexFields(i).FieldName();
  selectedEntry_ = -1;
  for (int i = 0; i < tags_.size() && selectedEntry_ < 0; ++i)
    if (tags_[i].compare(tag, Qt::CaseInsensitive) == 0) selectedEntry_ = i;
  filter_ = selectedEntry_ >= 0 ? tagFilter(Table.Handle(), tag) : QString();
}

void ScopeTable::NaturalOrder() {
  Table.SetIndexName(QString());
  selectedEntry_ = -1;
  selectedTag_.clear();
}

void ScopeTable::GoToPhysical(int recNo) {
  // The move is made in natural order, so it does not depend on the selected tag having a key for
  // the record. With no tag selected, the step back sets "" again.
  Table.SetIndexName(QString());
  ds::ScopeExit retake([&] {
    try {
      Table.SetIndexName(selectedTag_);
    } catch (...) {  // the failure of the move is the one reported
    }
  });
  goToBookmark(bookmarkOf(recNo));
}

void ScopeTable::goToBookmark(const ds::Bookmark& b) {
  std::int32_t recNo = 0;
  std::memcpy(&recNo, b.data(), sizeof recNo);
  // Checked here for a clear message: with 500 records, 0 and 501 are both refused before the
  // table moves.
  if (recNo < 1 || recNo > d4recCount(Table.Handle()))
    throw std::runtime_error(QStringLiteral("記錄編號 %1 不存在（共 %2 筆）")
                                 .arg(recNo)
                                 .arg(d4recCount(Table.Handle()))
                                 .toStdString());
  Table.GotoBookmark(b);
}

int ScopeTable::PhysicalRecNo() {
  // Both flags at once mean there is no record to stand on.
  if (!IsOpen() || (Table.Eof() && Table.Bof())) return 0;
  return RecNoOf(Table.GetBookmark());
}

int ScopeTable::RecNoOf(const ds::Bookmark& b) {
  std::int32_t recNo = 0;
  // A bookmark of another size, such as an empty mark, counts as no record.
  if (b.size() == sizeof recNo) std::memcpy(&recNo, b.data(), sizeof recNo);
  return recNo > 0 ? recNo : 0;
}

bool ScopeTable::MarkedDeleted(int recNo) {
  if (!IsOpen() || recNo < 1) return false;
  DATA4* handle = Table.Handle();
  // 0 stands for the end position, which has no record number and is taken up again with d4goEof.
  const long current = d4eof(handle) ? 0 : d4recNo(handle);
  if (d4go(handle, recNo) != 0) return false;
  const bool deleted = d4deleted(handle) != 0;
  if (current > 0)
    d4go(handle, current);
  else
    d4goEof(handle);
  return deleted;
}

int ScopeTable::MarkBegin() {
  begin_ = Table.GetBookmark();
  end_.clear();
  return PhysicalRecNo();
}

int ScopeTable::MarkEnd() {
  end_ = Table.GetBookmark();
  return PhysicalRecNo();
}

void ScopeTable::DropMarks() {
  begin_.clear();
  end_.clear();
}

void ScopeTable::GoToBegin() {
  if (HasBegin()) Table.GotoBookmark(begin_);
}

void ScopeTable::GoToEnd() {
  if (HasEnd()) Table.GotoBookmark(end_);
}

// Reads END's number first, then walks from BEGIN and compares after each visit, so END itself is
// visited. In the order 7, 3, 9, 4, BEGIN 3 and END 9 visit 3 and 9; BEGIN 9 and END 3 visit 9 and
// 4. The comparison uses the current record, so visit must leave the table where it found it.
void ScopeTable::WalkMarked(const std::function<void()>& visit) {
  if (!HasMarks()) return;
  Table.GotoBookmark(end_);
  const int last = PhysicalRecNo();
  Table.GotoBookmark(begin_);
  while (!Table.Eof()) {
    visit();
    if (PhysicalRecNo() == last) break;
    Table.Next();
  }
}

void ScopeTable::WalkMarkedRecords(const std::function<void(int recNo)>& visit) {
  if (!HasMarks()) return;
  const int last = RecNoOf(end_);
  DATA4* handle = Table.Handle();
  Table.WalkFrom(begin_, [&] {
    // Taken before visit, so the stop test holds even if visit moves the engine; returning false
    // ends the walk after END.
    const auto recNo = static_cast<int>(d4recNo(handle));
    visit(recNo);
    return recNo != last;
  });
}

}  // namespace dbscope
