#include "grid/QuietWalk.h"

namespace grid {

QuietWalk::QuietWalk(ds::DataSet& dataSet, bool& walking)
    : dataSet_(dataSet),
      walking_(walking),
      saved_(dataSet.GetBookmark()),
      wasBof_(dataSet.Bof()),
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
  // A walk that ran into the beginning leaves the engine's tag cursor
  // there, and going to a record number does not take it away (the
  // record would read as not found): one step forward does.
  if (dataSet_.Bof() && !dataSet_.Eof()) dataSet_.MoveBy(1);
  dataSet_.GotoBookmark(saved_);
  restoreFlags();
}

// GotoBookmark keeps whatever beginning and end flags the walk left; a
// stale end flag would stop the user's next Next. A step away and back
// clears them, a step against the end sets them again.
void QuietWalk::restoreFlags() {
  ds::DataSet& d = dataSet_;
  if (d.Bof() == wasBof_ && d.Eof() == wasEof_) return;
  if (d.Eof() && !wasEof_ && !d.Bof()) {
    if (d.MoveBy(-1) == -1) d.MoveBy(1);
  } else if (d.Bof() && !wasBof_ && !d.Eof()) {
    if (d.MoveBy(1) == 1) d.MoveBy(-1);
  }
  if (wasBof_ && !d.Bof()) {
    if (d.MoveBy(-1) == -1) d.MoveBy(1);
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
