// The table component: settings, opening and closing, field definitions
// and the engine's error codes.
#include "data/TCB4Table.h"

#include <sys/stat.h>

#include <filesystem>

#include "compat/Error4.h"
#include "compat/Index4.h"
#include "data/TCB4Database.h"
#include "dataset/DatabaseError.h"
#include "dataset/ScopeExit.h"
#include "xbase/PathCase.h"
#include "xbase/Table.h"
#include "xbase/TableFiles.h"

namespace data {

namespace {

std::string utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

bool hasFolder(const QString& name) {
  return name.contains(u'/') || name.contains(u'\\');
}

// A file that nobody may write: no write bit (there is no system attribute
// here). `st` is the file's stat when the name's lookup made one.
bool writeProtected(const std::string& path, const struct stat& st) {
  constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
  // A mode of 0 means that no lookup filled the stat, since an existing file has at least its type
  // bits set.
  if (st.st_mode != 0) return (st.st_mode & kWriteBits) == 0;
  std::error_code ec;
  const auto perms = std::filesystem::status(path, ec).permissions();
  // A file whose rights cannot be read counts as writable; opening it then shows the real error.
  if (ec) return false;
  using std::filesystem::perms;
  // Before a double colon perms names the type, elsewhere the local variable. One write bit of
  // owner, group or others is enough, whether or not it applies to this process.
  return (perms & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

}  // namespace

TCB4Table::TCB4Table() : indexFiles_(*this), masterLink_(*this) {
  masterLink_.OnMasterChange = [this](ds::MasterDataLink&) { masterChanged(); };
  masterLink_.OnMasterDisable = [this](ds::MasterDataLink&) {
    if (Active()) CancelRange();
  };
}

// Close must run here, while virtual calls still reach this class. An exception may not leave a
// destructor, so it is dropped, and a handle that Close did not get to is closed directly.
TCB4Table::~TCB4Table() {
  try {
    Close();
  } catch (...) {
  }
  if (handle_ != nullptr) {
    d4close(handle_);
    handle_ = nullptr;
  }
}

// Unlike GetDatabase this neither links nor raises, so the error paths can use it on a table
// without a connection.
CODE4* TCB4Table::engine() const {
  return LinkedDatabase() ? LinkedDatabase()->Handle() : nullptr;
}

void TCB4Table::resetPendingError() {
  if (CODE4* cb = engine()) code4errorCode(cb, 0);
}

// Settings ---------------------------------------------------------------------

void TCB4Table::SetTableName(const QString& name) {
  CheckInactive();
  tableName_ = name;
  // The extra index files belong to the old table, so they go with its name.
  indexFiles_.Clear();
  DataEvent(ds::DataEventKind::PropertyChange);
}

void TCB4Table::SetExclusive(bool value) {
  CheckInactive();
  exclusive_ = value;
}

void TCB4Table::SetReadOnly(bool value) {
  CheckInactive();
  readOnly_ = value;
}

void TCB4Table::SetOptions(TCB4TableOptions value) {
  CheckInactive();
  options_ = value;
}

void TCB4Table::SetDatabase(TCB4Database* database) {
  if (database == LinkedDatabase()) return;
  // The open handle belongs to the old connection's engine, so the link can change only after the
  // table is closed.
  if (handle_ != nullptr) ds::databaseError("Cannot perform this operation on an open dataset");
  TCB4DataSet::SetDatabase(database);
  DataEvent(ds::DataEventKind::PropertyChange);
}

// An open table answers with the engine's own name. Otherwise a name with a folder is used as it
// is, and a bare one goes under the table path: "C:\data" and "orders" give "C:/data/orders". No
// extension is added here.
QString TCB4Table::TableFileName() {
  if (handle_) return QString::fromUtf8(d4fileName(handle_));
  QString name = tableName_;
  name.replace(u'\\', u'/');
  if (hasFolder(name)) return name;
  QString folder = GetDatabase().TablePath();
  folder.replace(u'\\', u'/');
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder + name;
}

// Errors -----------------------------------------------------------------------

void TCB4Table::Check(int code) {
  if (code == 0) return;
  lastError_ = code;
  CODE4* cb = engine();
  // The engine refuses every call while an error is pending; the error now
  // goes to the caller, so the table stays usable afterwards.
  if (cb && code4errorCode(cb, r4check) < 0) code4errorCode(cb, 0);
  ds::databaseError(
      ds::formatMessage("CodeBase Error: %s (%d)", cb ? error4text(cb, code) : "", code));
}

// For calls whose positive results are statuses and not errors; Check itself raises on any nonzero
// code.
void TCB4Table::CheckNegative(int code) {
  if (code < 0) Check(code);
}

void TCB4Table::RaisePendingError() {
  CODE4* cb = engine();
  // Setting the code to 0 returns the one it replaces, so the error is read and cleared in one
  // call. With nothing pending, Check returns quietly.
  Check(cb ? code4errorCode(cb, 0) : xb::e4instance);
}

// Opening and closing ------------------------------------------------------------

bool TCB4Table::openEngineTable(bool withIndexes) {
  CODE4* cb = GetDatabase().Handle();
  std::string file = utf8(TableFileName());
  // Its rights are those of the file as the engine finds it, whatever the
  // case of the name asked; the engine is then given the name found.
  struct stat st {};
  // When nothing is found, the name stays as asked and the open reports the failure.
  if (std::string found =
          xb::pathcase::find(xb::tablefiles::withDefaultExtension(file, ".dbf"), &st);
      !found.empty())
    file = std::move(found);
  // These three settings belong to the engine instance, which other tables share. They are
  // therefore set just before the open and put back right after it, before any error is raised.
  code4accessMode(cb, exclusive_ ? 1 : 0);
  code4autoOpen(cb, withIndexes && HasOption(toUseProductionIndex) ? 1 : 0);
  // A file that may not be written opens for reading (CanModify is False).
  const bool writable = TCB4Database::ClientServerMode || !writeProtected(file, st);
  code4readOnly(cb, readOnly_ || !writable ? 1 : 0);
  handle_ = d4open(cb, file.c_str());
  code4accessMode(cb, 0);
  code4autoOpen(cb, 1);
  code4readOnly(cb, 0);
  if (handle_ == nullptr) {
    const int code = code4errorCode(cb, 0);
    // The fallback code makes sure that Check raises; with 0 it would return and the caller would
    // go on with a null handle.
    Check(code != 0 ? code : xb::e4open);
  }
  // This tells only about the file; the ReadOnly setting is tested separately in GetCanModify.
  return writable;
}

void TCB4Table::InternalOpen() {
  if (handle_ != nullptr) ds::databaseError("Open called on an open table (CB4Tables)");
  TCB4Database& db = GetDatabase();
  if (!db.Connected()) db.Open();
  const bool writable = openEngineTable(true);
  // From here on the table is open in the engine, so any failure closes it again. An error during
  // that cleanup is dropped in favour of the first one.
  try {
    recordSize_ = static_cast<int>(d4recWidth(handle_));
    openForWriting_ = writable;
    CodePage = handle_->table->codePage();
    readFieldDefs();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    for (auto& k : keyBuffers_) k = KeyBuffer{false, 0, std::string(recordSize_, ' ')};
    // The extra files come before resolveIndex, so that a tag in one of them can be chosen. The
    // definitions are marked stale for the same reason.
    for (int i = 0; i < indexFiles_.Count(); ++i) OpenIndexFile(indexFiles_[i]);
    indexDefs_.updated = false;
    QString tag, file;
    resolveIndex(indexName_, byFields_, tag, file);
    selectTag(file, tag);
    checkMasterRange();
    // The text is parsed even when filtering is off, so a bad expression fails at opening; the
    // next line decides whether the filter applies.
    if (!Filter().isEmpty()) parseFilter(Filter());
    filterActive_ = Filtered() && (filterExpr_ || OnFilterRecord);
    // Leaves the cursor waiting at the first record, as InternalFirst does.
    pending_ = 1;
  } catch (...) {
    try {
      InternalClose();
    } catch (...) {
    }
    throw;
  }
}

// Also serves as the cleanup of a failed InternalOpen, so each step must cope with state that was
// never set up. The parsed expressions are released while the table is still open.
void TCB4Table::InternalClose() {
  resetCursorRange();
  recordKeyExpr_.reset();
  seekKeyExpr_.reset();
  seekKeySource_.clear();
  filterExpr_.reset();
  for (auto& k : keyBuffers_) k = KeyBuffer{};
  blankImage_.clear();
  BindFields(false);
  DestroyDefaultFields();
  clearTagState();
  openForWriting_ = false;
  readRun_.reset();
  if (handle_ == nullptr) return;
  for (int i = 0; i < indexFiles_.Count(); ++i) {
    if (INDEX4* index = findIndexFile(IndexFileName(indexFiles_[i]))) i4close(index);
  }
  indexFields_.clear();
  DATA4* d = handle_;
  // Cleared before d4close, so that an error raised by Check leaves the dataset without a handle
  // and the destructor does not close the table twice.
  handle_ = nullptr;
  pending_ = 0;
  returnPosition_ = 0;
  savedPosition_ = -1;
  Check(d4close(d));
}

void TCB4Table::clearTagState() {
  indexFields_.clear();
  expressionTag_ = false;
  caseInsensitiveTag_ = false;
  descendingTag_ = false;
  recordKeyLength_ = 0;
  recordKeyExpr_.reset();
  plainKeyParts_.clear();
}

void TCB4Table::InternalInitFieldDefs() {
  if (handle_ != nullptr) {
    readFieldDefs();
    return;
  }
  // A closed table is opened just for reading its fields, without its production index, and the
  // guard closes it even when that raises.
  openEngineTable(false);
  ds::ScopeExit closeAgain([&] {
    DATA4* d = handle_;
    handle_ = nullptr;
    d4close(d);
  });
  readFieldDefs();
}

void TCB4Table::readFieldDefs() {
  ds::FieldDefs& defs = GetFieldDefs();
  defs.Clear();
  offsets_.clear();
  types_.clear();
  blobFields_.clear();
  const int format = GetDatabase().IndexFormat();
  const xb::Table& t = *handle_->table;
  // Offsets start at 1 because byte 0 of a record is the deletion mark. Fields of widths 10 and 5
  // give the offsets 1, 11 and the end 16.
  int end = 1;
  for (int i = 0; i < t.fieldCount(); ++i) {
    const xb::FieldInfo& f = t.fieldInfo(i);
    offsets_.push_back(f.offset);
    types_.push_back(f.type);
    end = f.offset + f.width;
    ds::FieldType type = ds::FieldType::Unknown;
    int size = 0;
    switch (f.type) {
      case 'B':
        // With the cdx format (1) this letter is a double held in the record; with the others it
        // is a binary blob.
        type = format == 1 ? ds::FieldType::Float : ds::FieldType::TypedBinary;
        size = format == 1 ? 0 : 1;
        break;
      case 'C':
        type = ds::FieldType::String;
        size = f.width;
        break;
      case 'D':
        type = ds::FieldType::Date;
        break;
      case 'F':
        type = ds::FieldType::Float;
        break;
      case 'G':
        type = ds::FieldType::DBaseOle;
        size = 1;
        break;
      case 'I':
        type = ds::FieldType::Integer;
        break;
      case 'L':
        type = ds::FieldType::Boolean;
        break;
      case 'M':
        type = ds::FieldType::Memo;
        size = 1;
        break;
      case 'N':
        // Four digits reach 9999 and fit a 16-bit Smallint; five could reach 99999, beyond its
        // limit of 32767, so wider fields become Float.
        type = f.width > 4 || f.decimals > 0 ? ds::FieldType::Float : ds::FieldType::Smallint;
        break;
      case 'T':
        type = ds::FieldType::DateTime;
        break;
      case 'W':
        type = ds::FieldType::WideString;
        size = f.width;
        break;
      case 'X':
        type = ds::FieldType::Blob;
        size = 1;
        break;
      case 'Y':
        type = ds::FieldType::Currency;
        break;
      default:
        break;
    }
    // A field of unknown type is added too, which keeps the definitions in step with the field
    // numbers.
    ds::FieldDef& def = defs.Add(QString::fromStdString(f.name), type, size);
    if (type == ds::FieldType::Float) def.precision = f.decimals;
    // Field numbers count from 1, the loop from 0.
    if (ds::isBlobType(type)) blobFields_.push_back(i + 1);
  }
  offsets_.push_back(end);
  defs.updated = true;
}

// Works for field numbers from 1 to the field count; the extra end offset serves the last field.
// With the offsets 1, 11, 16, field 2 is 16 - 11 = 5 wide.
int TCB4Table::fieldWidth(int fieldNo) const {
  const auto i = static_cast<std::size_t>(fieldNo);
  return offsets_[i] - offsets_[i - 1];
}

// Gives the field's place among the blob fields, not its field number, and -1 for a field that is
// no blob.
int TCB4Table::blobIndex(const ds::Field& field) const {
  for (std::size_t i = 0; i < blobFields_.size(); ++i)
    if (blobFields_[i] == field.FieldNo()) return static_cast<int>(i);
  return -1;
}

std::string TCB4Table::TranslateChars(const std::string& text, bool toOem) {
  if (HasOption(toNoCharacterTranslation)) return text;
  return TCB4DataSet::TranslateChars(text, toOem);
}

std::string TCB4Table::FixDecimalPoint(std::string text, char userSeparator) {
  if (userSeparator != '.') {
    // Only the first separator is replaced: with a comma, "3,14" becomes "3.14".
    const auto at = text.find(userSeparator);
    if (at != std::string::npos) text[at] = '.';
  }
  return text;
}

void TCB4Table::DataEvent(ds::DataEventKind event, ds::Field* field, int info) {
  // SetTableName and SetDatabase rely on this to have the index definitions made anew.
  if (event == ds::DataEventKind::PropertyChange) indexDefs_.updated = false;
  TCB4DataSet::DataEvent(event, field, info);
}

// Extra index files ----------------------------------------------------------------

void TIndexFiles::Insert(int i, const QString& name) {
  lines_.insert(i, name);
  // With the table closed only the name is kept, and InternalOpen opens the file later.
  if (table_.handle_) table_.OpenIndexFile(name);
  table_.indexDefs_.updated = false;
}

void TIndexFiles::Delete(int i) {
  // A copy, because the list entry is gone by the time the file is closed.
  const QString name = lines_[i];
  lines_.removeAt(i);
  if (table_.handle_) table_.CloseIndexFile(name);
  table_.indexDefs_.updated = false;
}

// Goes through Delete, from the last name down, so that an open table also closes each file.
void TIndexFiles::Clear() {
  while (!lines_.isEmpty()) Delete(Count() - 1);
}

void TIndexFiles::Assign(const QStringList& lines) {
  Clear();
  for (const QString& l : lines) Add(l);
}

}  // namespace data
