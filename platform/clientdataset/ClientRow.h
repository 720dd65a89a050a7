#pragma once
// One row of a client dataset: its values now and as fetched, its place in
// the change log, and the rows of its nested detail datasets.
#include <memory>
#include <vector>

#include "dataset/DataSetTypes.h"

namespace cds {

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct ClientRow;
using ClientRows = std::vector<std::shared_ptr<ClientRow>>;

struct ClientRow {
  int id = 0;
  UpdateStatus status = UpdateStatus::Unmodified;
  std::vector<ds::FieldValue> values;
  std::vector<ds::FieldValue> original;  // as fetched; the key of edits and deletes
  std::vector<ClientRows> details;       // one list per nested dataset
};

}  // namespace cds
