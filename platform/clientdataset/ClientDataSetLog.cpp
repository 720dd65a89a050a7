// The client dataset's change log: counting, cancelling, merging, applying.
#include <QStringList>

#include "clientdataset/ClientDataSet.h"
#include "clientdataset/ClientDataSetError.h"
#include "clientdataset/DataSetProvider.h"

namespace cds {

namespace {

// Keeps the log as a status and an original copy on each row, inside a tree where rows hold their
// detail lists. Counting looks at one level under every master, while cancelling and merging climb
// to the top dataset and work down the whole tree. Both then call rowsChanged(), because rows may
// have been erased or shown again.
int countChanges(const ClientRows& rows) {
  int n = 0;
  for (const auto& r : rows) n += r->status != UpdateStatus::Unmodified ? 1 : 0;
  return n;
}

// Order of values of one column: texts by their bytes, the rest as numbers.
bool lessThan(const ds::FieldValue& a, const ds::FieldValue& b) {
  const auto* sa = std::get_if<std::string>(&a);
  const auto* sb = std::get_if<std::string>(&b);
  // Numbers kept as text don't sort by size: "10" comes before "9".
  if (sa && sb) return *sa < *sb;
  const auto* wa = std::get_if<std::u16string>(&a);
  const auto* wb = std::get_if<std::u16string>(&b);
  if (wa && wb) return *wa < *wb;
  auto number = [](const ds::FieldValue& v) -> double {
    if (const auto* d = std::get_if<ds::DateValue>(&v)) return d->julianDay;
    // The time becomes a fraction of the day, so noon, 43200000 milliseconds, adds 0.5.
    if (const auto* t = std::get_if<ds::DateTimeValue>(&v))
      return t->julianDay + t->millis / 86400000.0;
    return ds::Field::NumberOf(v);
  };
  return number(a) < number(b);
}

void cancelRows(ClientRows& rows) {
  // Inserted rows go first, details included, as they have no fetched values to return to. What
  // remains is put back from original, which also revives deleted rows.
  std::erase_if(rows, [](const auto& r) { return r->status == UpdateStatus::Inserted; });
  for (auto& r : rows) {
    if (r->status != UpdateStatus::Unmodified) r->values = r->original;
    r->status = UpdateStatus::Unmodified;
    for (auto& d : r->details) cancelRows(d);
  }
}

void mergeRows(ClientRows& rows) {
  std::erase_if(rows, [](const auto& r) { return r->status == UpdateStatus::Deleted; });
  for (auto& r : rows) {
    // The current values become the new starting point, so a later cancel returns to them.
    r->original = r->values;
    r->status = UpdateStatus::Unmodified;
    for (auto& d : r->details) mergeRows(d);
  }
}

// The rows of every master row at this level, deleted masters included.
void collectLevel(ClientDataSet& top, const std::vector<int>& levelPath, ClientRows& out) {
  // Goes down one slot at a time: the path {1, 0} takes details[1] of every top row, then
  // details[0] of each row found there. An empty path leaves the top rows.
  std::vector<ClientRows*> level{&top.Rows()};
  for (int slot : levelPath) {
    std::vector<ClientRows*> next;
    for (ClientRows* rows : level)
      for (auto& r : *rows) next.push_back(&r->details[static_cast<std::size_t>(slot)]);
    level = std::move(next);
  }
  for (ClientRows* rows : level) out.insert(out.end(), rows->begin(), rows->end());
}

}  // namespace

int ClientDataSet::ChangeCount() const {
  // Counted over the whole log of this level, under every master row.
  std::vector<int> levelPath;
  const ClientDataSet* top = this;
  while (top->master_ != nullptr) {
    // The climb runs from the bottom up, so each slot goes in front to make the path read from the
    // top down.
    levelPath.insert(levelPath.begin(), top->slot_);
    top = top->master_;
  }
  ClientRows rows;
  collectLevel(const_cast<ClientDataSet&>(*top), levelPath, rows);
  return countChanges(rows);
}

void ClientDataSet::CancelUpdates() {
  // Open edits are dropped before the rows change, so no buffer is left holding a cancelled edit.
  Cancel();
  for (ClientDataSet* d : nested_) d->Cancel();
  ClientDataSet* top = this;
  while (top->master_ != nullptr) top = top->master_;
  cancelRows(top->Rows());
  rowsChanged();
  if (Active()) {
    First();
    top->Resync({});
  }
}

void ClientDataSet::MergeChangeLog() {
  ClientDataSet* top = this;
  while (top->master_ != nullptr) top = top->master_;
  mergeRows(top->Rows());
  rowsChanged();
}

UpdateStatus ClientDataSet::CurrentUpdateStatus() {
  ClientRow* r = CurrentRow();
  return r ? r->status : UpdateStatus::Unmodified;
}

int ClientDataSet::ApplyUpdates(int) {
  if (provider_ == nullptr) ds::databaseError("Missing data provider or data packet");
  // Pending edits at this level and the one below are settled first, so the provider works from
  // the rows and not from half-typed buffers.
  CheckBrowseMode();
  for (ClientDataSet* d : nested_) d->CheckBrowseMode();
  if (BeforeApplyUpdates) BeforeApplyUpdates(*this);
  provider_->ApplyUpdates(*this);  // raises and undoes its writes on failure
  // Reached only when the provider didn't raise; merging earlier would lose the log of a failed
  // apply.
  MergeChangeLog();
  Resync({});
  if (AfterApplyUpdates) AfterApplyUpdates(*this);
  return 0;
}

ds::FieldValue ClientDataSet::Max(const QString& fieldName) {
  ds::Field& f = FieldByName(fieldName);
  const auto i = static_cast<std::size_t>(f.FieldNo() - 1);
  ds::FieldValue best;
  for (ClientRow* r : visibleRows()) {
    const ds::FieldValue& v = r->values[i];
    // Nulls are skipped, since lessThan() has no rank for them; best stays null if nothing else
    // turns up.
    if (std::holds_alternative<std::monostate>(v)) continue;
    if (std::holds_alternative<std::monostate>(best) || lessThan(best, v)) best = v;
  }
  return best;
}

}  // namespace cds
