#include "grid/QuietWalk.h"

namespace grid {

// Stepping before the first record leaves the engine's tag cursor there,
// and going to a record number does not take it away: the record then
// reads as not found. A step forward and back does.
void QuietWalk::LeaveBeginning(ds::DataSet& dataSet) {
  if (dataSet.MoveBy(1) == 1) dataSet.MoveBy(-1);
}

int QuietWalk::StepBack(ds::DataSet& dataSet) {
  if (dataSet.MoveBy(-1) == -1) return -1;
  LeaveBeginning(dataSet);
  return 0;
}

QuietWalk::QuietWalk(ds::DataSet& dataSet, bool& walking)
    : dataSet_(dataSet),
      walking_(walking),
      saved_(dataSet.GetBookmark()),
      wasEof_(dataSet.Eof()),
      beforeScroll_(std::move(dataSet.BeforeScroll)),
      afterScroll_(std::move(dataSet.AfterScroll)) {
  dataSet_.BeforeScroll = nullptr;
  dataSet_.AfterScroll = nullptr;
  walking_ = true;
  dataSet_.DisableControls();
  if (!saved_.empty() && dataSet_.Bof() && !dataSet_.Eof()) LeaveBeginning(dataSet_);
}

QuietWalk::~QuietWalk() {
  if (finished_) return;
  // Unwinding from a failed read: the dataset goes back if it can; the
  // failure that brought us here is the one the caller reports.
  try {
    Restore();
  } catch (...) {
  }
}

void QuietWalk::Restore() {
  if (finished_) return;
  struct Finish {
    QuietWalk& w;
    ~Finish() { w.finish(); }
  } done{*this};
  if (saved_.empty()) return;
  dataSet_.GotoBookmark(saved_);
  restoreFlags();
}

// GotoBookmark keeps whatever end flag the walk left, which would stop the
// user's next Next: a step back and forth clears it, a step against the
// end sets it again. The beginning flag is not set again by stepping
// before the first record (see LeaveBeginning); without it Prior finds the
// beginning by itself.
void QuietWalk::restoreFlags() {
  ds::DataSet& d = dataSet_;
  if (d.Eof() && !wasEof_) {
    if (StepBack(d) == -1) d.MoveBy(1);
  } else if (d.Bof() && !d.Eof()) {
    LeaveBeginning(d);
  }
  if (wasEof_ && !d.Eof()) {
    if (d.MoveBy(1) == 1) d.MoveBy(-1);
  }
}

void QuietWalk::finish() {
  if (finished_) return;
  finished_ = true;
  dataSet_.BeforeScroll = std::move(beforeScroll_);
  dataSet_.AfterScroll = std::move(afterScroll_);
  // The sources hear of the walk once, as a change, while the walker still
  // ignores it.
  dataSet_.EnableControls();
  walking_ = false;
}

}  // namespace grid
