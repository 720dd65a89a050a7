#pragma once
// A link from a data-aware user of a dataset to its data source. The link
// follows the dataset's state and rows and is told of every change through
// the virtual operations below.
#include "dataset/DataSetTypes.h"

namespace ds {

class DataSet;
class DataSource;
class Field;

class DataLink {
 public:
  DataLink() = default;
  virtual ~DataLink();
  DataLink(const DataLink&) = delete;
  DataLink& operator=(const DataLink&) = delete;

  DataSource* Source() const { return source_; }
  void SetDataSource(DataSource* source);
  DataSet* DataSetOf() const;
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  bool ReadOnly = false;

  // Rows the link shows at once (a grid asks for more than one).
  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int count);
  // The active row within the link's rows, and how many rows it has.
  int ActiveRecord() const;
  int RecordCount() const;

  // From the data source.
  void DataEvent(DataEventKind event, Field* field, int info);
  void UpdateState();

 protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int) { DataSetChanged(); }
  // Not told when the whole change follows at once: DataSetChanged shows it.
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(Field*) {}
  virtual void UpdateData() {}

 private:
  void updateState(bool changeFollows);
  void updateRange();

  DataSource* source_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool updating_ = false;
  int bufferCount_ = 1;
  int firstRecord_ = 0;
};

}  // namespace ds
