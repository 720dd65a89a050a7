#pragma once
// A data source: the meeting point of one dataset and the links that follow
// it (controls, grids, detail datasets).
#include <functional>
#include <vector>

#include "dataset/DataSetTypes.h"

namespace ds {

class DataSet;
class DataLink;
class Field;

class DataSource {
 public:
  DataSource() = default;
  explicit DataSource(DataSet* dataSet) { SetDataSet(dataSet); }
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  DataSet* DataSetOf() const { return dataSet_; }
  void SetDataSet(DataSet* dataSet);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  DataSetState State() const { return state_; }

  std::function<void(DataSource&)> OnStateChange;
  std::function<void(DataSource&, Field*)> OnDataChange;
  std::function<void(DataSource&)> OnUpdateData;

  // From the dataset.
  void DataEvent(DataEventKind event, Field* field, int info);
  int WantedBufferCount() const;

  // Links attach themselves.
  void AddLink(DataLink* link);
  void RemoveLink(DataLink* link);

 private:
  void setState(DataSetState value, int info = 0);
  void notifyLinks(DataEventKind event, Field* field, int info);

  DataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  DataSetState state_ = DataSetState::Inactive;
  std::vector<DataLink*> links_;
};

}  // namespace ds
