#pragma once
// The dataset: a cursor over rows with states, fields, a ring of buffered
// rows, bookmarks, data sources and events. A concrete dataset supplies the
// cursor through the protected virtual operations (GetRecord, InternalOpen,
// InternalPost ...); this class runs the states and the buffers around them.
//
// Buffers: BufferCount rows are kept (one unless a data link asks for
// more), plus one spare that GetRecord fills before it joins the ring. The
// cursor of the concrete dataset stands on the row CurrentRecord names, or
// nowhere known (-1) after CursorPosChanged; UpdateCursorPos brings it back
// to the active row before an operation on that row.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "dataset/BlobStream.h"
#include "dataset/DataSetTypes.h"
#include "dataset/Field.h"
#include "dataset/FieldDef.h"
#include "dataset/FieldNames.h"
#include "dataset/RecordBuffer.h"
#include "xbase/CodePage.h"

namespace ds {

class DataSource;

class DataSet {
 public:
  using Event = std::function<void(DataSet&)>;
  using ErrorEvent = std::function<void(DataSet&, const class DatabaseError&, DataAction&)>;

  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  QString Name;
  // The code page of the dataset's text: String fields meet Unicode through it.
  xb::CodePageId CodePage = xb::CodePageId::Cp950;

  // Opening and closing.
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  bool Active() const { return state_ != DataSetState::Inactive; }
  void SetActive(bool value);
  DataSetState State() const { return state_; }

  // Fields. Fields added before opening are persistent: the dataset then
  // makes no default fields. The dataset owns every field.
  Field& AddField(std::unique_ptr<Field> field);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  Field& Fields(int i) const { return *fields_[static_cast<std::size_t>(i)]; }
  Field* FindField(const QString& name) const;
  Field& FieldByName(const QString& name) const;  // "Field '%s' not found"
  // The fields of a ";"-separated list, in its order.
  std::vector<Field*> GetFieldList(const QString& names) const;
  FieldDefs& GetFieldDefs() { return fieldDefs_; }

  // Navigation.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const;
  void Refresh();
  void Resync(ResyncMode mode);
  virtual int RecordCount() { return GetRecordCount(); }
  int RecNo() { return GetRecNo(); }
  virtual void SetRecNo(int) {}
  virtual bool IsSequenced() { return true; }

  // Bookmarks.
  Bookmark GetBookmark();
  void GotoBookmark(const Bookmark& bookmark);
  virtual bool BookmarkValid(const Bookmark&) { return false; }
  virtual int CompareBookmarks(const Bookmark& a, const Bookmark& b);

  // Editing.
  void Edit();
  void Insert();
  void Append();
  virtual void Post();
  virtual void Cancel();
  void Delete();
  void CheckBrowseMode();
  void UpdateRecord();
  bool Modified() const { return modified_; }
  bool CanModify() { return GetCanModify(); }

  // Searching.
  virtual bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options);
  virtual QVariant Lookup(const QString& keyFields, const QVariant& keyValues,
                          const QString& resultFields);

  // Filters.
  const QString& Filter() const { return filterText_; }
  virtual void SetFilterText(const QString& text) { filterText_ = text; }
  bool Filtered() const { return filtered_; }
  virtual void SetFiltered(bool value) { filtered_ = value; }
  std::function<void(DataSet&, bool& accept)> OnFilterRecord;

  // Data sources and links.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ != 0; }
  virtual DataSource* GetDataSource() { return nullptr; }
  // True when this dataset is, directly or through masters, linked to source.
  bool IsLinkedTo(DataSource* source);

  // Blobs.
  virtual std::unique_ptr<BlobStream> CreateBlobStream(Field& field, BlobStreamMode mode);

  // The values the fields read and write.
  virtual bool GetFieldData(const Field& field, FieldValue* value) = 0;
  virtual void SetFieldData(Field& field, const FieldValue* value) = 0;
  virtual bool GetCurrentRecord(std::string&) { return false; }
  // A field's value as text (Field::AsString). A dataset that keeps record
  // bytes may make it from them, with no value in between.
  virtual QString GetFieldText(const Field& field) {
    return Field::TextOf(field.Value(), CodePage);
  }
  // Reads up to count records next to the one with bookmark from (forward:
  // those after it in the dataset's order, else those before it, nearest
  // first) without moving the dataset, handing take each one's bookmark and
  // bytes; RecordText makes the display texts of fields from those bytes
  // when they are shown. Returns how many it read, fewer at an end of the
  // dataset; -1, having read nothing, when it cannot give these fields' texts
  // so (its reader then walks the dataset). fields may hold nullptr.
  using RecordSink = std::function<void(const Bookmark&, std::string_view record)>;
  virtual int ReadRecords(const Bookmark& /*from*/, bool /*forward*/, int /*count*/,
                          const std::vector<Field*>& /*fields*/, const RecordSink& /*take*/) {
    return -1;
  }
  // The display text of field in a record ReadRecords gave for it.
  virtual QString RecordText(const Field& /*field*/, std::string_view /*record*/) { return {}; }
  // Between these, the records read count as one read (a detail's rows for
  // its master, say): a dataset over shared files may look for other
  // programs' changes once, at the first read, instead of at each record.
  // rows: about how many records will be read. Runs nest; see ReadRunScope.
  virtual void BeginReadRun(bool /*forward*/, int /*rows*/) {}
  virtual void EndReadRun() {}

  // Buffers, for data links and the concrete dataset.
  int BufferCount() const { return bufferCount_; }
  int ActiveRecordIndex() const { return activeRecord_; }
  int BufferedRecordCount() const { return recordCount_; }
  RecordBuffer* ActiveBuffer() const { return buffers_.empty() ? nullptr : buffer(activeRecord_); }
  RecordBuffer* BufferAt(int i) const { return buffer(i); }
  // Makes buffer i the active one for a moment (grids draw their rows so).
  int SetActiveRecordIndex(int i);
  void UpdateCursorPos();
  void CursorPosChanged() { currentRecord_ = -1; }

  bool AutoCalcFields = true;
  Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit,
      AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete,
      BeforeScroll, AfterScroll, OnNewRecord, OnCalcFields;
  ErrorEvent OnEditError, OnPostError, OnDeleteError;

 protected:
  // The cursor: what a concrete dataset supplies.
  virtual std::unique_ptr<RecordBuffer> AllocRecordBuffer() = 0;
  virtual void GetBookmarkData(const RecordBuffer& buffer, Bookmark& bookmark) = 0;
  virtual void SetBookmarkData(RecordBuffer& buffer, const Bookmark& bookmark) = 0;
  virtual BookmarkFlag GetBookmarkFlag(const RecordBuffer& buffer) = 0;
  virtual void SetBookmarkFlag(RecordBuffer& buffer, BookmarkFlag flag) = 0;
  virtual GetResult GetRecord(RecordBuffer& buffer, GetMode mode, bool doCheck) = 0;
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual bool IsCursorOpen() = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual void InternalGotoBookmark(const Bookmark& bookmark) = 0;
  virtual void InternalSetToRecord(RecordBuffer& buffer) = 0;
  virtual void InternalInitRecord(RecordBuffer& buffer) = 0;
  virtual void InternalAddRecord(RecordBuffer&, bool) {}
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalPost();  // checks required fields
  virtual void InternalDelete() {}
  virtual void InternalCancel() {}
  virtual void InternalRefresh() {}
  virtual void InitRecord(RecordBuffer& buffer);
  virtual void ClearCalcFields(RecordBuffer& buffer);
  virtual bool GetCanModify() { return true; }
  virtual int GetRecordCount() { return -1; }
  virtual int GetRecNo() { return -1; }
  virtual void DoOnNewRecord();
  virtual bool GetIsIndexField(const Field&) { return false; }

  // Field machinery for concrete datasets.
  void CreateFields();  // default fields from the field definitions
  void BindFields(bool binding);
  void DestroyDefaultFields();
  bool DefaultFields() const { return defaultFields_; }
  int CalcFieldsCount() const { return calcCount_; }
  static int CalcSlot(const Field& f) { return f.calcSlot_; }
  void CalculateFields(RecordBuffer& buffer);
  void GetCalcFields(RecordBuffer& buffer);
  RecordBuffer* CalcBuffer() const { return calcBuffer_; }
  RecordBuffer* TempBuffer() const { return buffers_.empty() ? nullptr : buffer(recordCount_); }

  // States.
  void SetState(DataSetState value);
  DataSetState SetTempState(DataSetState value);
  void RestoreState(DataSetState value);
  void SetModified(bool value) { modified_ = value; }
  void CheckActive() const;
  void CheckInactive() const;
  // Sends an event to the data sources (deferred while controls are disabled).
  virtual void DataEvent(DataEventKind event, Field* field = nullptr, int info = 0);
  void StoreFilterText(const QString& text) { filterText_ = text; }
  void StoreFiltered(bool value) { filtered_ = value; }
  void ClearBuffers();

  void DoBeforeScroll() { fire(BeforeScroll); }
  void DoAfterScroll() { fire(AfterScroll); }

 private:
  friend class DataSource;
  friend class Field;

  RecordBuffer* buffer(int i) const { return buffers_[static_cast<std::size_t>(i)].get(); }
  void fire(const Event& e) {
    if (e) e(*this);
  }
  void openCursor();
  void closeCursor();
  void setBufferCount(int count);
  void activateBuffers();
  void setCurrentRecord(int index);
  bool getNextRecord();
  bool getPriorRecord();
  int getNextRecords();
  int getPriorRecords();
  void moveBuffer(int from, int to);
  void beginInsertAppend();
  void endInsertAppend();
  void checkOperation(void (DataSet::*operation)(), const ErrorEvent& onError);
  void checkRequiredFields();
  void calculateLookup(Field& field);

 public:
  // Data sources attach themselves; a link's buffer wish is read here.
  void RegisterDataSource(DataSource* source);
  void UnregisterDataSource(DataSource* source);
  void UpdateBufferCount();

 private:
  DataSetState state_ = DataSetState::Inactive;
  std::vector<std::unique_ptr<Field>> fields_;
  FieldNameKeys fieldKeys_;  // one per field, for FindField
  FieldDefs fieldDefs_;
  bool defaultFields_ = false;
  int calcCount_ = 0;
  RecordBuffer* calcBuffer_ = nullptr;

  std::vector<std::unique_ptr<RecordBuffer>> buffers_;
  int bufferCount_ = 0;
  int recordCount_ = 0;
  int activeRecord_ = 0;
  int currentRecord_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;

  QString filterText_;
  bool filtered_ = false;

  std::vector<DataSource*> dataSources_;
  bool destroying_ = false;
  int disableCount_ = 0;  // DisableControls
  int tempDepth_ = 0;     // temporary states
  std::vector<bool> savedModified_;
  bool pendingEvents_ = false;
};

}  // namespace ds
