#pragma once
// The rows a print window copies into its result, and reads back for a
// layout.
#include <functional>
#include <memory>

#include "clientdataset/ClientDataSet.h"
#include "framework/RowCopier.h"

namespace framework {

// Fills an empty result with rows of source, field by field by name (see
// RowCopier). Text goes over as Unicode into wide fields, so a name keeps
// characters that the code page has no code for. When nothing watches the
// result's posts (its controls quiet; no events, calculated fields, checks
// or key fields) and every field goes over directly, the rows are gathered
// and handed to the result at once, as inserted rows, the result standing
// on the last as after appending them one by one (after any rows posted to
// it meanwhile); otherwise each row is appended and posted at Add, and a
// row that cannot be posted is cancelled and its error raised.
class ResultFiller {
 public:
  ResultFiller(ds::DataSet& source, cds::ClientDataSet& result);
  // Rows gathered before an error still reach the result, as rows posted
  // one by one would have.
  ~ResultFiller();
  ResultFiller(const ResultFiller&) = delete;
  ResultFiller& operator=(const ResultFiller&) = delete;

  // Source's current row into the result.
  void Add();
  // Hands the gathered rows to the result.
  void Finish();

 private:
  cds::ClientDataSet& result_;
  RowCopier copier_;
  bool gather_;
  cds::ClientRows rows_;
  // Gathered rows are made a block at a time (one allocation for many rows
  // instead of one each), every row sharing its block's ownership.
  std::shared_ptr<cds::ClientRow[]> block_;
  std::size_t blockSize_ = 0, blockUsed_ = 0;
};

// Calls visit on each row of result from the first, its controls quiet;
// the row shown before comes back afterwards.
void ForEachResultRow(ds::DataSet& result, const std::function<void()>& visit);

}  // namespace framework
