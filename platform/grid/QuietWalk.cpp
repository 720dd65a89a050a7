#include "grid/QuietWalk.h"

namespace grid {

int QuietWalk::StepBack(ds::DataSet& dataSet) {
  return dataSet.MoveBy(-1) == -1 ? -1 : 0;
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

// GotoBookmark clears the end flag; a dataset that stood at its end gets it
// back by a step against the end (and back, when the table has grown). The
// beginning flag is not set again: Prior finds the beginning by itself.
void QuietWalk::restoreFlags() {
  ds::DataSet& d = dataSet_;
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
