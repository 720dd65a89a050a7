#pragma once
// The client dataset: rows held in memory with a change log. Every posted
// insert, edit and delete is remembered against the row as fetched until the
// log is merged (after a successful apply) or cancelled. A nested dataset
// shows the detail rows of its master's current row; each nesting level
// keeps its own log. Key fields, when set, must be unique (error 9729).
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "clientdataset/ClientRow.h"
#include "dataset/DataSet.h"

namespace cds {

class DataSetProvider;

struct ClientBuffer : ds::RecordBuffer {
  std::vector<ds::FieldValue> values;
  int id = 0;  // 0: a row not yet posted
  ds::BookmarkFlag flag = ds::BookmarkFlag::Current;
};

class ClientDataSet : public ds::DataSet {
 public:
  using Event = std::function<void(ClientDataSet&)>;

  ClientDataSet();
  ~ClientDataSet() override;

  // A top-level dataset fetches its rows through its provider on Open; one
  // made by CreateDataSet starts empty with the field definitions it has.
  // Refresh reads the rows again through the provider and keeps the fields;
  // it is refused while the log holds changes (they would be lost).
  void SetProvider(DataSetProvider* provider) { provider_ = provider; }
  DataSetProvider* Provider() const { return provider_; }
  void CreateDataSet();
  // Makes this dataset the nested dataset of master (before either opens).
  void SetMasterDataSet(ClientDataSet* master);
  ClientDataSet* MasterDataSet() const { return master_; }
  const std::vector<ClientDataSet*>& NestedDataSets() const { return nested_; }

  // ";"-separated fields whose values no two rows may share.
  QString KeyFields;

  // The change log.
  int ChangeCount() const;
  void CancelUpdates();
  void MergeChangeLog();
  UpdateStatus CurrentUpdateStatus();
  // Applies the log through the provider; answers the number of errors
  // (always 0: a failing apply raises and leaves the log as it was).
  int ApplyUpdates(int maxErrors);
  Event BeforeApplyUpdates, AfterApplyUpdates;

  // The largest value of a field over the rows shown (null when none).
  ds::FieldValue Max(const QString& fieldName);

  // Every row of this level (deleted ones included), for the provider.
  ClientRows& Rows();
  void LoadRows(ClientRows rows);
  int SlotInMaster() const { return slot_; }
  int NewRowId() { return ++lastId_; }

  bool GetFieldData(const ds::Field& field, ds::FieldValue* value) override;
  void SetFieldData(ds::Field& field, const ds::FieldValue* value) override;
  bool BookmarkValid(const ds::Bookmark& bookmark) override;
  bool Locate(const QString& keyFields, const QVariant& keyValues,
              ds::LocateOptions options) override;
  int RecordCount() override { return static_cast<int>(visibleRows().size()); }

  // The row the cursor stands on (nullptr when none).
  ClientRow* CurrentRow();

 protected:
  std::unique_ptr<ds::RecordBuffer> AllocRecordBuffer() override;
  void GetBookmarkData(const ds::RecordBuffer& buffer, ds::Bookmark& bookmark) override;
  void SetBookmarkData(ds::RecordBuffer& buffer, const ds::Bookmark& bookmark) override;
  ds::BookmarkFlag GetBookmarkFlag(const ds::RecordBuffer& buffer) override;
  void SetBookmarkFlag(ds::RecordBuffer& buffer, ds::BookmarkFlag flag) override;
  ds::GetResult GetRecord(ds::RecordBuffer& buffer, ds::GetMode mode, bool doCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalRefresh() override;
  void InternalInitFieldDefs() override {}
  bool IsCursorOpen() override { return open_; }
  void InternalFirst() override { pos_ = -1; }
  void InternalLast() override { pos_ = static_cast<int>(visibleRows().size()); }
  void InternalGotoBookmark(const ds::Bookmark& bookmark) override;
  void InternalSetToRecord(ds::RecordBuffer& buffer) override;
  void InternalInitRecord(ds::RecordBuffer& buffer) override;
  void InternalPost() override;
  void InternalDelete() override;
  int GetRecordCount() override { return static_cast<int>(visibleRows().size()); }
  int GetRecNo() override;
  void DataEvent(ds::DataEventKind event, ds::Field* field = nullptr, int info = 0) override;

 private:
  // The rows not deleted, in order, and the place of each id among them:
  // made again only after rows were taken away, put in between or loaded,
  // so that walking, counting and appending stay cheap at any size.
  struct Shown {
    const ClientRows* list = nullptr;
    std::size_t listSize = 0;
    std::uint64_t stamp = 0;
    std::vector<ClientRow*> rows;
    // While the ids rise along the rows (rows appended or loaded) a place is
    // found by halving them; a row put in between makes the map of places.
    bool idsRise = true;
    std::unordered_map<int, int> placeOfId;

    void add(ClientRow* row);
    int placeOf(int id) const;
  };

  ClientBuffer* activeBuffer();
  const std::vector<ClientRow*>& visibleRows() { return shown().rows; }
  const Shown& shown();
  // The place of a row among those shown; -1 when it is not one of them.
  int shownPlace(int id);
  // Every dataset's shown rows are made again at their next use.
  static void rowsChanged();
  void checkUniqueKey(const std::vector<ds::FieldValue>& values, int ownId);
  void masterMoved();
  void newDetailLists(ClientRow& row) const;

  DataSetProvider* provider_ = nullptr;
  ClientDataSet* master_ = nullptr;
  std::vector<ClientDataSet*> nested_;
  int slot_ = -1;  // place of this level's rows in the master's rows
  ClientRows rows_;
  Shown shown_;
  int pos_ = -1;
  int lastId_ = 0;
  bool open_ = false;
  bool posting_ = false;
};

}  // namespace cds
