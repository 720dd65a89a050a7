/*
 * Keeps rows in a vector and lets the dataset base walk them through a single position, pos_, that
 * runs from -1 (before the first row) to the row count (after the last). GetRecord moves that
 * position and copies the row into a buffer; field reads and writes then work on the buffer alone.
 * An edit therefore reaches the stored rows only when InternalPost copies the buffer back, and a
 * cancel has nothing to undo there. Bookmarks hold a row's id, not its position, so they still
 * find the row after others are deleted.
 */
#pragma once
// A dataset over rows in memory, the smallest cursor the dataset base can
// run: rows of native values, a position, bookmarks as row ids.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dataset/DataSet.h"
#include "dataset/DatabaseError.h"

namespace dstest {

// One buffered row. The id stays -1 until GetRecord or SetBookmarkData fills it in, so a freshly
// made row matches no row added with addRow.
struct MemRow : ds::RecordBuffer {
  std::vector<ds::FieldValue> values;
  int id = -1;
  ds::BookmarkFlag flag = ds::BookmarkFlag::Current;
};

class MemoryDataSet : public ds::DataSet {
 public:
  struct Column {
    QString name;
    ds::FieldType type;
    int size;
  };
  explicit MemoryDataSet(std::vector<Column> columns) : columns_(std::move(columns)) {}
  // Closing has to happen here: once the base destructor runs, the overrides of this class can no
  // longer be reached.
  ~MemoryDataSet() override { Close(); }

  // Stored rows: id and values; posted rows are appended at the end.
  std::vector<std::pair<int, std::vector<ds::FieldValue>>> rows;
  // Counts up and is not set back by a delete, so an old bookmark cannot find a row added later.
  int nextId = 100;
  std::vector<std::string> log;  // cursor calls, for order tests

  void addRow(std::vector<ds::FieldValue> values) { rows.push_back({nextId++, std::move(values)}); }

  // Answers false for null. The caller may pass no value to ask just whether there is one. Field
  // numbers count from 1, so field 1 reads values[0]; a number of 0 or less marks a field kept in
  // the calculated slots.
  bool GetFieldData(const ds::Field& field, ds::FieldValue* value) override {
    MemRow* row = activeRow();
    if (!row) return false;
    const ds::FieldValue& v = field.FieldNo() > 0
                                  ? row->values[static_cast<std::size_t>(field.FieldNo() - 1)]
                                  : row->calcValues[static_cast<std::size_t>(CalcSlot(field))];
    if (std::holds_alternative<std::monostate>(v)) return false;
    if (value) *value = v;
    return true;
  }
  void SetFieldData(ds::Field& field, const ds::FieldValue* value) override {
    MemRow* row = activeRow();
    if (!row || State() == ds::DataSetState::Browse)
      throw ds::DatabaseError("Dataset not in edit or insert mode");
    // Validation comes before the slot is written, so a validator that throws leaves the old value
    // in place.
    field.Validate(value ? *value : ds::FieldValue{});
    auto& slot = field.FieldNo() > 0 ? row->values[static_cast<std::size_t>(field.FieldNo() - 1)]
                                     : row->calcValues[static_cast<std::size_t>(CalcSlot(field))];
    slot = value ? *value : ds::FieldValue{};
    // Values set while the calculated fields are being filled in are not announced as changes.
    if (State() != ds::DataSetState::CalcFields) DataEvent(ds::DataEventKind::FieldChange, &field);
  }

 protected:
  // The buffer that field access works on in the present state, or null where there is none, as in
  // an empty dataset being browsed. An insert into an empty dataset still has its buffer.
  MemRow* activeRow() {
    switch (State()) {
      case ds::DataSetState::CalcFields:
        return static_cast<MemRow*>(CalcBuffer());
      case ds::DataSetState::Browse:
        return IsEmpty() ? nullptr : static_cast<MemRow*>(ActiveBuffer());
      case ds::DataSetState::Edit:
      case ds::DataSetState::Insert:
        return static_cast<MemRow*>(ActiveBuffer());
      default:
        return nullptr;
    }
  }
  std::unique_ptr<ds::RecordBuffer> AllocRecordBuffer() override {
    auto r = std::make_unique<MemRow>();
    r->values.resize(columns_.size());
    return r;
  }
  void GetBookmarkData(const ds::RecordBuffer& b, ds::Bookmark& bm) override {
    // The bookmark is the raw bytes of the id; InternalGotoBookmark and SetBookmarkData read back
    // the same number of bytes.
    const int id = static_cast<const MemRow&>(b).id;
    bm.assign(reinterpret_cast<const char*>(&id), sizeof id);
  }
  void SetBookmarkData(ds::RecordBuffer& b, const ds::Bookmark& bm) override {
    std::memcpy(&static_cast<MemRow&>(b).id, bm.data(), sizeof(int));
  }
  ds::BookmarkFlag GetBookmarkFlag(const ds::RecordBuffer& b) override {
    return static_cast<const MemRow&>(b).flag;
  }
  void SetBookmarkFlag(ds::RecordBuffer& b, ds::BookmarkFlag f) override {
    static_cast<MemRow&>(b).flag = f;
  }
  // Moves first, then reads. With 3 rows, Next from -1 gives positions 0, 1 and 2, then 3 with
  // Eof; Prior from 3 gives row 2 again. The checks before each step keep pos_ from running
  // further out when the end is asked for repeatedly.
  ds::GetResult GetRecord(ds::RecordBuffer& b, ds::GetMode mode, bool) override {
    const int n = static_cast<int>(rows.size());
    switch (mode) {
      case ds::GetMode::Next:
        if (pos_ >= n) return ds::GetResult::Eof;
        ++pos_;
        if (pos_ >= n) return ds::GetResult::Eof;
        break;
      case ds::GetMode::Prior:
        if (pos_ < 0) return ds::GetResult::Bof;
        --pos_;
        if (pos_ < 0) return ds::GetResult::Bof;
        break;
      case ds::GetMode::Current:
        if (pos_ < 0 || pos_ >= n) return ds::GetResult::Error;
        break;
    }
    auto& row = static_cast<MemRow&>(b);
    row.values = rows[static_cast<std::size_t>(pos_)].second;
    row.id = rows[static_cast<std::size_t>(pos_)].first;
    row.flag = ds::BookmarkFlag::Current;
    // Calculated values depend on the row's own, so they are worked out after the copy.
    GetCalcFields(row);
    return ds::GetResult::Ok;
  }
  void InternalOpen() override {
    // The order matters: default fields are made from the definitions, and binding needs the
    // fields. This call also sets open_.
    InternalInitFieldDefs();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    pos_ = -1;
    log.push_back("open");
  }
  void InternalClose() override {
    BindFields(false);
    DestroyDefaultFields();
    open_ = false;
  }
  void InternalInitFieldDefs() override {
    GetFieldDefs().Clear();
    for (const auto& c : columns_) GetFieldDefs().Add(c.name, c.type, c.size);
    open_ = true;
  }
  bool IsCursorOpen() override { return open_; }
  // One before the first row, so that the next GetRecord with Next lands on row 0. InternalLast
  // mirrors this for Prior.
  void InternalFirst() override { pos_ = -1; }
  void InternalLast() override { pos_ = static_cast<int>(rows.size()); }
  // Searches by id. If the row is gone, the position stays where it was.
  void InternalGotoBookmark(const ds::Bookmark& bm) override {
    int id = 0;
    std::memcpy(&id, bm.data(), sizeof id);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].first == id) pos_ = static_cast<int>(i);
  }
  void InternalSetToRecord(ds::RecordBuffer& b) override {
    ds::Bookmark bm;
    GetBookmarkData(b, bm);
    InternalGotoBookmark(bm);
  }
  void InternalInitRecord(ds::RecordBuffer& b) override {
    auto& row = static_cast<MemRow&>(b);
    row.values.assign(columns_.size(), ds::FieldValue{});
    row.id = -1;
  }
  void InternalEdit() override { log.push_back("edit"); }
  void InternalPost() override {
    // The base goes first: if it throws, neither the rows nor the position has changed.
    ds::DataSet::InternalPost();
    auto& row = static_cast<MemRow&>(*ActiveBuffer());
    if (State() == ds::DataSetState::Edit) {
      rows[static_cast<std::size_t>(pos_)].second = row.values;
    } else {
      // A new row goes to the end wherever the insert began, gets its id now, and becomes the
      // current one.
      rows.push_back({nextId++, row.values});
      pos_ = static_cast<int>(rows.size()) - 1;
    }
    log.push_back("post");
  }
  void InternalDelete() override {
    // Needs a position on a row. Afterwards pos_ names the row that followed, or equals the row
    // count if the last one went.
    rows.erase(rows.begin() + pos_);
    log.push_back("delete");
  }
  int GetRecordCount() override { return static_cast<int>(rows.size()); }

 private:
  std::vector<Column> columns_;
  int pos_ = -1;
  bool open_ = false;
};

}  // namespace dstest
