#include "framework/ResultRows.h"

#include <algorithm>

#include "dataset/ScopeExit.h"

namespace framework {

namespace {

// Whether appending and posting a row of result would run nothing of the
// window's own, show nothing and check nothing, so that rows can be handed
// over whole.
bool postsUnwatched(cds::ClientDataSet& result) {
  if (result.State() != ds::DataSetState::Browse || !result.Rows().empty() ||
      !result.ControlsDisabled() || !result.KeyFields.isEmpty() ||
      result.MasterDataSet() != nullptr || !result.NestedDataSets().empty())
    return false;
  for (const auto* event :
       {&result.BeforeInsert, &result.AfterInsert, &result.OnNewRecord, &result.BeforePost,
        &result.AfterPost, &result.BeforeScroll, &result.AfterScroll, &result.OnCalcFields})
    if (*event) return false;
  if (result.OnPostError) return false;
  for (int i = 0; i < result.FieldCount(); ++i) {
    const ds::Field& f = result.Fields(i);
    if (f.Required || f.OnValidate || f.OnChange) return false;
  }
  return true;
}

}  // namespace

ResultFiller::ResultFiller(ds::DataSet& source, cds::ClientDataSet& result)
    : result_(result), copier_(source, result) {
  gather_ = copier_.Direct() && postsUnwatched(result);
}

ResultFiller::~ResultFiller() {
  try {
    Finish();
  } catch (...) {
    // Only memory can fail here; the error that ended the filling is the one to see.
  }
}

void ResultFiller::Add() {
  if (!gather_) {
    copier_.AppendRow();
    return;
  }
  if (blockUsed_ == blockSize_) {
    // Small results take small blocks; a row kept keeps its block (at most
    // 1024 rows) alive.
    blockSize_ = std::clamp<std::size_t>(rows_.size(), 16, 1024);
    block_ = std::make_shared<cds::ClientRow[]>(blockSize_);
    blockUsed_ = 0;
  }
  // The place is taken first: a row whose values failed is never reused.
  cds::ClientRow& row = block_[blockUsed_++];
  row.status = cds::UpdateStatus::Inserted;
  row.values.resize(static_cast<std::size_t>(result_.GetFieldDefs().Count()));
  copier_.FillValues(row.values);
  rows_.emplace_back(block_, &row);
}

void ResultFiller::Finish() {
  if (rows_.empty()) return;
  cds::ClientRows rows = std::move(rows_);
  rows_.clear();
  if (result_.Rows().empty()) {
    result_.LoadRows(std::move(rows));
    result_.Last();
    return;
  }
  // Rows posted meanwhile by others stay: these go after them, one by one.
  for (const auto& row : rows) copier_.AppendValues(row->values);
}

void ForEachResultRow(ds::DataSet& result, const std::function<void()>& visit) {
  const ds::Bookmark at = result.GetBookmark();
  result.DisableControls();
  ds::ScopeExit restore([&] {
    if (!at.empty() && result.BookmarkValid(at)) result.GotoBookmark(at);
    result.EnableControls();
  });
  for (result.First(); !result.Eof(); result.Next()) visit();
}

}  // namespace framework
