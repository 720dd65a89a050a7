#pragma once
// The link of a detail dataset to its master: it knows the master fields
// and tells the detail when the master moves or its key fields change.
#include <QString>
#include <functional>
#include <vector>

#include "dataset/DataLink.h"

namespace ds {

class MasterDataLink : public DataLink {
 public:
  explicit MasterDataLink(DataSet& detail) : detail_(detail) {}

  const QString& FieldNames() const { return fieldNames_; }
  void SetFieldNames(const QString& names);
  // The master's fields named by FieldNames (empty while inactive).
  const std::vector<Field*>& Fields() const { return fields_; }

  std::function<void(MasterDataLink&)> OnMasterChange;
  std::function<void(MasterDataLink&)> OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override { ActiveChanged(); }
  void RecordChanged(Field* field) override;

 private:
  DataSet& detail_;
  QString fieldNames_;
  std::vector<Field*> fields_;
};

}  // namespace ds
