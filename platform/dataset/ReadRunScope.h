#pragma once
#include "dataset/DataSet.h"

namespace ds {

// The reads of a scope as one run of reads of a dataset (see BeginReadRun).
class ReadRunScope {
 public:
  ReadRunScope(DataSet& dataSet, bool forward, int rows) : dataSet_(dataSet) {
    dataSet_.BeginReadRun(forward, rows);
  }
  ~ReadRunScope() { dataSet_.EndReadRun(); }
  ReadRunScope(const ReadRunScope&) = delete;
  ReadRunScope& operator=(const ReadRunScope&) = delete;

 private:
  DataSet& dataSet_;
};

}  // namespace ds
