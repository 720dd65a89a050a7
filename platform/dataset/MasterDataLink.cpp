/*
 * Resolves the names of the master fields to fields and turns events of the master into
 * OnMasterChange or OnMasterDisable, both called only while the detail dataset is active.
 */
#include "dataset/MasterDataLink.h"

#include <algorithm>

#include "dataset/DataSet.h"
#include "dataset/DataSource.h"

namespace ds {

void MasterDataLink::SetFieldNames(const QString& names) {
  if (fieldNames_ == names) return;
  fieldNames_ = names;
  ActiveChanged();
}

void MasterDataLink::ActiveChanged() {
  fields_.clear();
  if (Active() && DataSetOf()) fields_ = DataSetOf()->GetFieldList(fieldNames_);
  if (!detail_.Active()) return;
  if (Active() && !fields_.empty()) {
    if (OnMasterChange) OnMasterChange(*this);
  } else if (OnMasterDisable) {
    OnMasterDisable(*this);
  }
}

void MasterDataLink::CheckBrowseMode() {
  if (detail_.Active()) detail_.CheckBrowseMode();
}

void MasterDataLink::RecordChanged(Field* field) {
  if (Source()->State() == DataSetState::SetKey || !detail_.Active() || fields_.empty()) return;
  // A null field skips this test and notifies the detail, as a change of a listed master field
  // does.
  if (field && std::find(fields_.begin(), fields_.end(), field) == fields_.end()) return;
  if (OnMasterChange) OnMasterChange(*this);
}

}  // namespace ds
