#pragma once
// One buffered row of a dataset. Datasets derive their own rows from it;
// the base keeps the values of calculated and lookup fields here.
#include <vector>

#include "dataset/DataSetTypes.h"

namespace ds {

class RecordBuffer {
 public:
  virtual ~RecordBuffer() = default;
  std::vector<FieldValue> calcValues;  // one per calculated or lookup field; empty is null
};

}  // namespace ds
