#pragma once
// Moves a dataset for a reader that must not disturb the others on it: the
// data sources hear nothing while it walks, the scroll events stay silent,
// and afterwards the dataset stands on its record again, with its
// beginning and end flags as they were.
#include "dataset/DataSet.h"

namespace grid {

class QuietWalk {
 public:
  // walking is true while the walk lasts (a link of the walker ignores
  // what the dataset tells it meanwhile).
  QuietWalk(ds::DataSet& dataSet, bool& walking);
  ~QuietWalk();
  QuietWalk(const QuietWalk&) = delete;
  QuietWalk& operator=(const QuietWalk&) = delete;

  // Back on the remembered record now; throws when it cannot be reached.
  void Restore();

  // One record back (-1), or 0 at the beginning.
  static int StepBack(ds::DataSet& dataSet);

 private:
  void restoreFlags();
  void finish();

  ds::DataSet& dataSet_;
  bool& walking_;
  ds::Bookmark saved_;
  bool wasEof_;
  ds::DataSet::Event beforeScroll_;
  ds::DataSet::Event afterScroll_;
  bool finished_ = false;
};

}  // namespace grid
