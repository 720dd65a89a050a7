#pragma once
// The table component: a dataset over one xBase table, read and written
// through the engine's call families. It walks the table in the order of a
// tag, keeps key ranges, filters by xBase expressions, finds records by
// field values, locks the records it edits and follows a master dataset.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compat/Data4.h"
#include "data/TCB4DataSet.h"
#include "data/TCB4TableTypes.h"
#include "data/TIndexFiles.h"
#include "dataset/DataSource.h"
#include "dataset/MasterDataLink.h"
#include "xbase/ReadRun.h"

namespace data {

class TCB4Database;

class TCB4Table : public TCB4DataSet {
 public:
  TCB4Table();
  ~TCB4Table() override;

  // Settings; all but the index choice change only while closed.
  const QString& TableName() const { return tableName_; }
  void SetTableName(const QString& name);
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  TCB4TableOptions Options() const { return options_; }
  void SetOptions(TCB4TableOptions value);
  bool HasOption(TCB4TableOption o) const { return (options_ & o) != 0; }
  QString About;
  // The records read into the component so far: what a window over a large
  // table costs is measured by it.
  long long RecordReads = 0;

  DATA4* Handle() const { return handle_; }
  QString TableFileName();
  int LastError() const { return lastError_; }
  void Check(int code);
  void CheckNegative(int code);
  void RaisePendingError();
  void SetDatabase(TCB4Database* database) override;

  // Indexes and keys.
  QString IndexName() const { return byFields_ ? QString() : indexName_; }
  void SetIndexName(const QString& name) { SetIndex(name, false); }
  QString IndexFieldNames() const { return byFields_ ? indexName_ : QString(); }
  void SetIndexFieldNames(const QString& names);
  TIndexFiles& IndexFiles() { return indexFiles_; }
  void UpdateIndexDefs();
  // The definitions, made for the open table when first asked for.
  ds::IndexDefs& IndexDefs();
  void GetIndexNames(QStringList& list);
  int IndexFieldCount() const { return static_cast<int>(indexFields_.size()); }
  ds::Field& IndexFields(int i) const;
  QString IndexFileName(const QString& name);
  void OpenIndexFile(const QString& name);
  void CloseIndexFile(const QString& name);

  void SetKey() { SetKeyBuffer(kiLookup, true); }
  void SetRangeStart() { SetKeyBuffer(kiRangeStart, true); }
  void SetRangeEnd() { SetKeyBuffer(kiRangeEnd, true); }
  void SetKeyBuffer(KeyIndex which, bool clear);
  bool FindKey(const QVariantList& values);
  void FindNearest(const QVariantList& values);
  bool GotoKey();
  void GotoNearest();
  void SetRange(const QVariantList& startValues, const QVariantList& endValues);
  void ApplyRange();
  void CancelRange();
  bool RangeActive() const { return rangeActive_; }
  void GotoCurrent(TCB4Table& other);
  void ResetCursor() override;

  // Filters and searching.
  void SetFilterText(const QString& text) override;
  void SetFiltered(bool value) override;
  int RecordAccepted();
  bool FilterRecord(const char* image);
  bool Locate(const QString& keyFields, const QVariant& keyValues,
              ds::LocateOptions options) override;
  QVariant Lookup(const QString& keyFields, const QVariant& keyValues,
                  const QString& resultFields) override;
  bool LocateKeys(const QString& keyFields, const QVariant& keyValues, bool move,
                  ds::LocateOptions options);
  std::string BuildLocateExpression(const std::vector<ds::Field*>& fields, const QVariant& values,
                                    ds::LocateOptions options);

  // Editing and master/detail.
  // While set, posts, cancels and deletes keep the table's locks: a bulk
  // change takes the file lock once and lets it go at its end.
  bool HoldLocks = false;
  void Post() override;
  void Cancel() override;
  ds::DataSource* MasterSource() const { return masterLink_.Source(); }
  void SetMasterSource(ds::DataSource* source);
  const QString& MasterFields() const { return masterLink_.FieldNames(); }
  void SetMasterFields(const QString& names) { masterLink_.SetFieldNames(names); }
  ds::DataSource* GetDataSource() override { return masterLink_.Source(); }

  // Navigation.
  bool BookmarkValid(const ds::Bookmark& bookmark) override;
  int CompareBookmarks(const ds::Bookmark& a, const ds::Bookmark& b) override;
  bool IsSequenced() override;
  void SetRecNo(int value) override;
  void GoToRecordNo(std::int32_t recno);
  void SyncEngineToBuffer(const CB4Row& row);

  // Values.
  bool GetFieldData(const ds::Field& field, ds::FieldValue* value) override;
  void SetFieldData(ds::Field& field, const ds::FieldValue* value) override;
  bool GetCurrentRecord(std::string& image) override;
  QString GetFieldText(const ds::Field& field) override;
  int ReadRecords(const ds::Bookmark& from, bool forward, int count,
                  const std::vector<ds::Field*>& fields, const RecordSink& take) override;
  QString RecordText(const ds::Field& field, std::string_view record) override;
  void BeginReadRun(bool forward, int rows) override;
  void EndReadRun() override;
  // Walks the engine from the record on in the current order while the
  // dataset stays where it is: visit sees the engine on each record the
  // dataset would show, until it returns false or the end. Engine errors raise.
  void WalkFrom(const ds::Bookmark& from, const std::function<bool()>& visit);
  // A field's value in a record image of this table (false: null).
  bool ValueIn(const ds::Field& field, const char* image, ds::FieldValue* value) {
    return readValue(field, image, value);
  }
  // Where a character field's text lies in a record image (offset, width);
  // false for a field of another kind.
  bool TextColumn(const ds::Field& field, int& offset, int& width) const;
  // The text of such a field as its value holds it, as bytes (empty: null):
  // up to a zero byte, without trailing blanks.
  static std::string_view TextAt(const char* p, int width) {
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(width) && p[n] != '\0') ++n;
    while (n > 0 && p[n - 1] == ' ') --n;
    return {p, n};
  }
  std::unique_ptr<ds::BlobStream> CreateBlobStream(ds::Field& field,
                                                   ds::BlobStreamMode mode) override;
  std::string TranslateChars(const std::string& text, bool toOem) override;
  static std::string FixDecimalPoint(std::string text, char userSeparator);

  // The row that field values come from in the present state (nullptr when none).
  CB4Row* ActiveRow();
  char* ActiveRecordBuffer();
  void StoreBlobEntry(const CB4Row& row, const ds::Field& field, const BlobEntry& entry);
  int RecordSize() const { return recordSize_; }

 protected:
  std::unique_ptr<ds::RecordBuffer> AllocRecordBuffer() override;
  void GetBookmarkData(const ds::RecordBuffer& buffer, ds::Bookmark& bookmark) override;
  void SetBookmarkData(ds::RecordBuffer& buffer, const ds::Bookmark& bookmark) override;
  ds::BookmarkFlag GetBookmarkFlag(const ds::RecordBuffer& buffer) override;
  void SetBookmarkFlag(ds::RecordBuffer& buffer, ds::BookmarkFlag flag) override;
  ds::GetResult GetRecord(ds::RecordBuffer& buffer, ds::GetMode mode, bool doCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool IsCursorOpen() override { return handle_ != nullptr; }
  void InternalFirst() override { pending_ = 1; }
  void InternalLast() override { pending_ = 2; }
  void InternalGotoBookmark(const ds::Bookmark& bookmark) override;
  void InternalSetToRecord(ds::RecordBuffer& buffer) override;
  void InternalInitRecord(ds::RecordBuffer& buffer) override;
  void InitRecord(ds::RecordBuffer& buffer) override;
  void InternalAddRecord(ds::RecordBuffer& buffer, bool append) override;
  void InternalEdit() override;
  void InternalInsert() override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalCancel() override;
  void InternalRefresh() override;
  bool GetCanModify() override { return openForWriting_ && !readOnly_; }
  int GetRecordCount() override;
  int GetRecNo() override;
  void DoOnNewRecord() override;
  void DataEvent(ds::DataEventKind event, ds::Field* field = nullptr, int info = 0) override;
  bool GetIsIndexField(const ds::Field& field) override;

 private:
  friend class TIndexFiles;
  friend class TCB4BlobStream;

  // Opening and field definitions. Answers whether the file may be written.
  bool openEngineTable(bool withIndexes);
  void readFieldDefs();
  void clearTagState();
  int fieldWidth(int fieldNo) const;
  int fieldOffset(int fieldNo) const { return offsets_[static_cast<std::size_t>(fieldNo - 1)]; }
  int blobIndex(const ds::Field& field) const;
  CODE4* engine() const;
  void resetPendingError();

  // Values.
  bool readValue(const ds::Field& field, const char* image, ds::FieldValue* value);
  QString textOf(const ds::Field& field, const char* image);
  void writeValue(ds::Field& field, char* image, const ds::FieldValue* value);
  // Text bytes into a blanked character field of width bytes.
  static void putText(char* p, std::size_t width, std::string_view bytes);
  bool readBinary(const ds::Field& field, const char* image, ds::FieldValue* value);
  void writeBinary(ds::Field& field, char* image, const ds::FieldValue* value);
  void initImage(std::string& image);

  // Navigation.
  int skipForward();
  int skipBackward();
  int seekBound(const RangeBound& bound);
  int seekText(const std::string& key, bool date);
  void fillRow(CB4Row& row);

  // Tags and keys.
  void SetIndex(const QString& name, bool byFields);
  void resolveIndex(const QString& name, bool byFields, QString& tagName, QString& fileName);
  // The tag named so (in any case) in the files the definitions come from.
  bool findTag(const QString& name, QString& tagName, QString& fileName);
  // Each such file with the source its definitions name, in their order,
  // until visit answers true.
  template <class Visit>
  void forEachIndexFile(Visit visit);
  void selectTag(const QString& fileName, const QString& tagName);
  void readTagState();
  INDEX4* findIndexFile(const QString& fileName);
  void prepareKeyExpr(int fieldCount);
  // True when the values went into the key image straight, without setters.
  bool setKeyFields(KeyIndex which, const QVariantList& values);
  bool putKeyTexts(KeyBuffer& buffer, const QVariantList& values);
  bool plainBound(const KeyBuffer& buffer, RangeBound& bound) const;
  int seekKey(const KeyBuffer& buffer);
  int seekValue(const ds::Field& field);
  bool setCursorRange();
  bool resetCursorRange();
  void postKeyBuffer(bool commit);
  void measureRange();
  std::string evaluateKeyText(EXPR4* expr, int length);
  void evaluateKeyText(EXPR4* expr, int length, std::string& key);  // into key's room

  // Locate.
  bool tagCoversFields(const std::vector<ds::Field*>& fields, bool caseInsensitive);
  void parseFilter(const QString& text);
  bool parseOnTable(const std::string& text, Expr4Ptr& out);
  bool seekLocate(const std::vector<ds::Field*>& fields, const QVariant& values,
                  const ds::IndexDef* other, ds::LocateOptions options);
  // The bytes each field must start with, where the located values are all
  // texts of bare character fields; false when the expression must decide.
  using FieldBytes = std::vector<std::pair<std::size_t, std::string>>;
  bool locateBytes(const std::vector<ds::Field*>& fields, const QVariant& values,
                   ds::LocateOptions options, FieldBytes& out);
  bool scanLocate(const std::vector<ds::Field*>& fields, const QVariant& values,
                  ds::LocateOptions options);

  // Editing.
  void writeBlobs(CB4Row& row);
  void writeAndUnlock();
  void appendAndUnlock();
  bool keepsLocks();
  void unlockUnlessTransaction();
  void masterChanged();
  void setLinkRanges(const std::vector<ds::Field*>& masterFields);
  void checkMasterRange();

  // Settings.
  QString tableName_;
  bool exclusive_ = false;
  bool readOnly_ = false;
  TCB4TableOptions options_ = toUseProductionIndex;
  TIndexFiles indexFiles_;
  ds::MasterDataLink masterLink_;

  // The open table.
  DATA4* handle_ = nullptr;
  int readRuns_ = 0;
  std::optional<xb::ReadRun> readRun_;  // while readRuns_ > 0 on an open local table
  bool openForWriting_ = false;
  int recordSize_ = 0;
  int lastError_ = 0;
  std::vector<int> offsets_;     // per field, then the end of the last one
  std::vector<char> types_;      // engine type letters
  std::vector<int> blobFields_;  // field numbers of the blob fields
  std::uint8_t pending_ = 0;     // 0 none, 1 first, 2 last
  std::int32_t returnPosition_ = 0;
  std::int32_t savedPosition_ = -1;

  // Tags.
  QString indexName_;
  bool byFields_ = false;
  std::vector<ds::Field*> indexFields_;
  bool expressionTag_ = false;
  bool caseInsensitiveTag_ = false;
  bool descendingTag_ = false;

  // Keys and ranges.
  std::array<KeyBuffer, 6> keyBuffers_;
  KeyIndex currentKey_ = kiLookup;
  Expr4Ptr recordKeyExpr_;
  int recordKeyLength_ = 0;
  // The key's fields as (offset, width) in the record, when the key is
  // their bytes side by side; empty otherwise.
  std::vector<std::pair<int, int>> plainKeyParts_;
  std::string recordKey_;   // the record's key, kept for its storage
  std::string blankImage_;  // a new record's image, made at the first use
  Expr4Ptr seekKeyExpr_;
  std::string seekKeySource_;
  int seekKeyLength_ = 0;
  char seekKeyType_ = 0;
  bool seekKeyIsDate_ = false;  // a date key: sought by its date text
  bool rangeActive_ = false;
  RangeBound rangeStart_, rangeEnd_;
  bool rangeOneKey_ = false;  // both ends one key: a record is compared once
  double rangeStartPosition_ = 0;
  double rangeSpan_ = 1.0;

  // Filters.
  Expr4Ptr filterExpr_;
  bool filterActive_ = false;
  const char* filterImage_ = nullptr;
};

}  // namespace data
