#pragma once
// The provider between a source dataset (a table) and a client dataset. It
// hands over the source's current row with the rows of the detail datasets
// linked to it, and applies a client dataset's change log back: inserts,
// edits and deletes found by key, masters before their details (deleted
// details before their deleted master). When any step fails, every row the
// apply already wrote is put back as it was and the error goes on: a failed
// apply leaves no half save and keeps the change log.
#include <QString>
#include <functional>
#include <vector>

#include "clientdataset/ClientDataSet.h"

namespace cds {

enum class UpdateKind { Insert, Modify, Delete };

class DataSetProvider {
 public:
  using UpdateEvent = std::function<void(ds::DataSet& source, const ClientRow& row, UpdateKind)>;

  DataSetProvider() = default;
  virtual ~DataSetProvider() = default;
  DataSetProvider(const DataSetProvider&) = delete;
  DataSetProvider& operator=(const DataSetProvider&) = delete;

  ds::DataSet* DataSet() const { return source_; }
  // The source and the ";"-separated fields that find its rows again.
  void SetDataSet(ds::DataSet* source, const QString& keyFields);
  // A dataset that follows the source (master/detail); its rows become the
  // nested dataset of the same place in the client dataset.
  void AddDetail(ds::DataSet* detail, const QString& keyFields);

  std::function<void(DataSetProvider&)> BeforeGetRecords;
  UpdateEvent BeforeUpdateRecord, AfterUpdateRecord;

  // Fills the client dataset (and its nested datasets) from the source.
  void Fetch(ClientDataSet& client);
  // Reads the rows of an open client dataset again from the source; its
  // fields (and those of its nested datasets) stay as they are.
  void FetchRows(ClientDataSet& client);
  // Raises on the first failure, after undoing the rows written.
  void ApplyUpdates(ClientDataSet& client);
  // The datasets an apply of the client's log adds rows to, masters first.
  std::vector<ds::DataSet*> InsertTargets(ClientDataSet& client) const;
  // Puts the source on the row of the client dataset's current row.
  virtual bool LocateRecord(ds::DataSet& source, ClientDataSet& delta);

 private:
  struct Level {
    ds::DataSet* dataSet;
    QString keyFields;
  };
  class Apply;
  // The source's current row with its detail rows, in the client's fields.
  ClientRows currentRows(ClientDataSet& client);

  ds::DataSet* source_ = nullptr;
  QString keyFields_;
  std::vector<Level> details_;
};

}  // namespace cds
