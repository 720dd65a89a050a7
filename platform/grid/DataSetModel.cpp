/*
 * Maps the records of a dataset to table rows and keeps the mapping current. Dataset events arrive
 * through Link: opening, closing or a new layout resets the model at once, while moves and data
 * changes queue one sync(), which recounts the rows, finds the current one and emits
 * CurrentRowSynced. Cell text comes from window_, except in a row being edited or inserted, which
 * shows the fields' own values. Below a new record the view's row numbers are one higher than
 * those of window_, so baseRow and displayRow convert between them.
 */
#include "grid/DataSetModel.h"

#include <QBrush>
#include <QMetaObject>
#include <algorithm>

#include "dataset/DataLink.h"
#include "dataset/DataSet.h"
#include "dataset/DatabaseError.h"

namespace grid {

// The model's ears on the data source.
class DataSetModel::Link : public ds::DataLink {
 public:
  explicit Link(DataSetModel& model) : model_(model) {}

 protected:
  void ActiveChanged() override { model_.reset(); }
  void LayoutChanged() override { model_.reset(); }
  void DataSetChanged() override { changed(); }
  void DataSetScrolled(int) override { changed(); }
  void EditingChanged() override { changed(); }
  void RecordChanged(ds::Field*) override {
    ds::DataSet* d = DataSetOf();
    // The current row shows live field values during an edit, so repainting that row is enough and
    // no sync is queued.
    if (d && ds::isEditMode(d->State()) && model_.currentRow_ >= 0) {
      const int row = model_.currentRow_;
      emit model_.dataChanged(model_.index(row, 0),
                              model_.index(row, std::max(0, model_.columnCount() - 1)));
      return;
    }
    changed();
  }

 private:
  // What the model's own reading does to the dataset is no news.
  void changed() {
    // Without this test, rows read for painting could queue a sync whose dataChanged makes the
    // view paint and read again.
    if (!model_.window_.Walking()) model_.scheduleSync();
  }
  DataSetModel& model_;
};

DataSetModel::DataSetModel(QObject* parent)
    : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this)) {}

DataSetModel::~DataSetModel() {
  // The link's callbacks reach into this model, so it lets go of its source before the members are
  // destroyed.
  link_->SetDataSource(nullptr);
}

void DataSetModel::SetDataSource(ds::DataSource* source) {
  link_->SetDataSource(source);
  reset();
}

ds::DataSource* DataSetModel::DataSource() const {
  return link_->Source();
}

ds::DataSet* DataSetModel::DataSet() const {
  return link_->DataSetOf();
}

void DataSetModel::resolveFields() {
  ds::DataSet* d = DataSet();
  fields_.clear();
  // Each column gets an entry, null if it has no field, so that one column number fits both
  // columns_ and fields_.
  for (const GridColumn& c : columns_)
    fields_.push_back(d && d->Active() ? d->FindField(c.FieldName) : nullptr);
  window_.SetFields(fields_);
}

void DataSetModel::reset() {
  beginResetModel();
  ds::DataSet* d = DataSet();
  window_.SetDataSet(d);
  resolveFields();
  datasetCount_ = d && d->Active() ? std::max(0, d->RecordCount()) : 0;
  window_.Reset(datasetCount_);
  currentRow_ = insertRow_ = -1;
  movedTo_.clear();
  endResetModel();
  // CurrentRow() stays -1 until this sync has located the dataset's record.
  scheduleSync();
}

void DataSetModel::AddColumn(const GridColumn& column) {
  const int at = static_cast<int>(columns_.size());
  beginInsertColumns(QModelIndex(), at, at);
  columns_.push_back(column);
  // Done before endInsertColumns, after which the view may ask for the new column's field.
  resolveFields();
  endInsertColumns();
}

void DataSetModel::SetColumnTitle(int column, const QString& title) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<std::size_t>(column)].Title = title;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void DataSetModel::SetColumnStyle(int column, const ColumnStyle& style) {
  if (column < 0) return;
  // Styles may be set before their columns exist; the list grows just to the highest column
  // styled, and StyleOf gives a plain style beyond it.
  if (styles_.size() <= static_cast<std::size_t>(column))
    styles_.resize(static_cast<std::size_t>(column) + 1);
  styles_[static_cast<std::size_t>(column)] = style;
}

const ColumnStyle& DataSetModel::StyleOf(int column) const {
  static const ColumnStyle plain;
  return column >= 0 && static_cast<std::size_t>(column) < styles_.size()
             ? styles_[static_cast<std::size_t>(column)]
             : plain;
}

void DataSetModel::ClearColumns() {
  beginResetModel();
  columns_.clear();
  styles_.clear();
  resolveFields();
  endResetModel();
}

ds::Field* DataSetModel::ColumnField(int column) const {
  if (column < 0 || column >= static_cast<int>(fields_.size())) return nullptr;
  return fields_[static_cast<std::size_t>(column)];
}

bool DataSetModel::ColumnWritable(int column) const {
  ds::Field* f = ColumnField(column);
  ds::DataSet* d = DataSet();
  // A non-null field proves that the column number is in range, so columns_ can be indexed without
  // a test of its own.
  return !readOnly_ && f != nullptr && d != nullptr && d->Active() &&
         !columns_[static_cast<std::size_t>(column)].ReadOnly && !f->ReadOnly &&
         f->Kind() == ds::FieldKind::Data && d->CanModify();
}

void DataSetModel::SetReadOnly(bool value) {
  if (readOnly_ == value) return;
  readOnly_ = value;
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Row numbers: a new record takes a row of its own; the window counts the
// records around it.
int DataSetModel::baseRow(int row) const {
  // With insertRow_ at 2, row 1 stays 1, row 2 gives -1 because its record is not in the window,
  // and row 3 gives 2.
  if (insertRow_ < 0 || row < insertRow_) return row;
  return row == insertRow_ ? -1 : row - 1;
}

int DataSetModel::displayRow(int base) const {
  if (base < 0) return -1;
  // The way back from baseRow: with insertRow_ at 2, base 1 stays 1 and base 2 becomes 3.
  return insertRow_ >= 0 && base >= insertRow_ ? base + 1 : base;
}

bool DataSetModel::liveRow(int row) const {
  if (row != insertRow_ && row != currentRow_) return false;  // asked of every cell
  ds::DataSet* d = DataSet();
  if (d == nullptr || !d->Active()) return false;
  return row == insertRow_ || (row == currentRow_ && d->State() == ds::DataSetState::Edit);
}

int DataSetModel::newRowPlace(int baseCount) const {
  ds::DataSet* d = DataSet();
  // The new record takes the current row and pushes that record down: 10 records with currentRow_
  // at 3 give 3, but at Eof or for an expected append 10. The dataset is not tested for null,
  // since sync() calls this only with an active one.
  if (expectAppend_ || d->Eof() || currentRow_ < 0 || baseCount == 0) return baseCount;
  return std::min(currentRow_, baseCount);
}

const GridRow* DataSetModel::rowAt(int row) const {
  const int base = baseRow(row);
  if (base < 0) return nullptr;
  const GridRow* r = nullptr;
  // The view calls this while painting, so a read error must not escape: it is reported from the
  // event loop and the row counts as unreadable.
  try {
    r = window_.Row(base);
  } catch (const std::exception& e) {
    reportLater(QString::fromUtf8(e.what()));
  }
  // The read may have found rows without a record, but the row count must not change while the
  // view is asking for data.
  if (window_.CountPending()) schedulePendingCount();
  return r;
}

ds::Bookmark DataSetModel::RowBookmark(int row) {
  const GridRow* r = rowAt(row);
  return r ? r->bookmark : ds::Bookmark();
}

void DataSetModel::reportLater(const QString& message) const {
  auto* self = const_cast<DataSetModel*>(this);
  QMetaObject::invokeMethod(
      self, [self, message] { emit self->Error(message); }, Qt::QueuedConnection);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return window_.RowCount() + (insertRow_ >= 0 ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= columnCount()) return {};
  const int row = index.row();
  const int col = index.column();
  ds::Field* f = ColumnField(col);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      if (liveRow(row))
        return f ? (role == Qt::EditRole ? f->Text() : f->DisplayText()) : QString();
      const GridRow* r = rowAt(row);
      if (r == nullptr) return QString();
      try {
        return window_.Text(*r, col);
      } catch (const std::exception& e) {
        reportLater(QString::fromUtf8(e.what()));
        return QString();
      }
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(
          (f && ds::isNumberType(f->DataType()) ? Qt::AlignRight : Qt::AlignLeft) |
          Qt::AlignVCenter);
    case Qt::BackgroundRole: {
      const QColor& color = StyleOf(col).Color;
      return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    default:
      return {};
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    const GridColumn& c = columns_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return c.Title;
    if (role == Qt::BackgroundRole && TitleColor) {
      const QColor color = TitleColor(section, c);
      if (color.isValid()) return QBrush(color);
    }
    return {};
  }
  // The indicator: the current row's mark, by the dataset's state.
  if (role != Qt::DisplayRole || section != currentRow_) return {};
  ds::DataSet* d = DataSet();
  if (d == nullptr || !d->Active()) return {};
  if (d->State() == ds::DataSetState::Insert) return QStringLiteral("*");
  if (d->State() == ds::DataSetState::Edit) return QStringLiteral("I");
  return QStringLiteral("\u25B6");
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (ColumnWritable(index.column())) result |= Qt::ItemIsEditable;
  return result;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !ColumnWritable(index.column())) return false;
  ds::DataSet* d = DataSet();
  ds::Field* f = ColumnField(index.column());
  try {
    if (index.row() != currentRow_) MoveTo(index.row());
    // MoveTo leaves currentRow_ alone when it cannot move, and also after posting a pending edit,
    // since rows may then have shifted. The value is dropped in both cases rather than written to
    // a wrong record.
    if (index.row() != currentRow_) return false;
    // A record already in Edit or Insert takes the text directly.
    if (d->State() == ds::DataSetState::Browse) d->Edit();
    f->SetText(value.toString());
  } catch (const ds::AbortError&) {
    return false;  // refused without a word: the handler said why on its own
  } catch (const std::exception& e) {
    emit Error(QString::fromUtf8(e.what()));
    return false;
  }
  // The whole row is repainted because setting one field may change others, and the header because
  // its mark may change with the state.
  emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
  emit headerDataChanged(Qt::Vertical, index.row(), index.row());
  return true;
}

void DataSetModel::MoveTo(int row) {
  ds::DataSet* d = DataSet();
  if (d == nullptr || !d->Active() || row < 0 || row >= rowCount() || row == currentRow_ ||
      row == insertRow_)
    return;
  const GridRow* r = rowAt(row);
  if (r == nullptr) return;
  // Copied before the post below, which may change the window that r points into.
  const ds::Bookmark target = r->bookmark;
  const bool posting = ds::isEditMode(d->State());
  if (posting) d->CheckBrowseMode();
  // The move is given up if the dataset is still not browsing after the check.
  if (target.empty() || d->State() != ds::DataSetState::Browse) return;
  d->GotoBookmark(target);
  if (posting) {
    // The posted record may stand elsewhere now: read the rows again.
    reloadRows_ = true;
    return;
  }
  const int old = currentRow_;
  currentRow_ = row;
  // Lets sync() keep currentRow_ without searching, as long as the dataset still stands on this
  // record.
  movedTo_ = target;
  if (old >= 0) emit headerDataChanged(Qt::Vertical, old, old);
  emit headerDataChanged(Qt::Vertical, row, row);
}

void DataSetModel::Reload() {
  reloadRows_ = true;
  scheduleSync();
}

void DataSetModel::scheduleSync() {
  // However many events come in one turn of the event loop, they share one sync.
  if (syncPending_) return;
  syncPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // SyncNow may have done the work in the meantime and cleared the flag.
        if (syncPending_) sync();
      },
      Qt::QueuedConnection);
}

void DataSetModel::SyncNow() {
  // The sync goes first, because it may itself leave a count pending for the next line.
  if (syncPending_) sync();
  if (countPending_) applyPendingCount();
}

void DataSetModel::sync() {
  syncPending_ = false;
  ds::DataSet* d = DataSet();
  if (d == nullptr || !d->Active()) {
    if (rowCount() > 0 || currentRow_ >= 0) reset();
    return;
  }
  // The window is in the middle of a read and must not be renumbered, so the sync tries again
  // later.
  if (window_.Walking()) {
    scheduleSync();
    return;
  }
  const int count = std::max(0, d->RecordCount());
  const bool inserting = d->State() == ds::DataSetState::Insert;
  // Compared with the dataset's last count and not with RowCount(), which applyPendingCount may
  // have lowered; otherwise the next sync would bring the removed rows back.
  const bool countChanged = count != datasetCount_;
  const bool keepRows = !countChanged && !reloadRows_;
  reloadRows_ = false;
  int newInsert = -1;
  // A new record keeps its first row while the count is unchanged. expectAppend_ lasts until a
  // sync finds the dataset out of Insert.
  if (inserting)
    newInsert = insertRow_ >= 0 && !countChanged
                    ? insertRow_
                    : newRowPlace(countChanged ? count : window_.RowCount());
  else
    expectAppend_ = false;
  // Worked out while insertRow_ still has its old value, to which currentRow_ belongs. A new row
  // has no base number and passes its own, so one just posted in row 4 gives 4; no current row
  // gives 0.
  const int fallback = std::max(0, baseRow(currentRow_) < 0 ? currentRow_ : baseRow(currentRow_));
  const bool structural = countChanged || newInsert != insertRow_;
  if (structural) beginResetModel();
  try {
    if (countChanged) {
      datasetCount_ = count;
      window_.SetRowCount(count);
    }
    insertRow_ = newInsert;
    int row = -1;
    if (inserting)
      row = insertRow_;
    else if (keepRows && !movedTo_.empty() && d->GetBookmark() == movedTo_)
      row = currentRow_;
    else
      row = displayRow(window_.LocateCurrent(fallback, keepRows));
    currentRow_ = row;
  } catch (const std::exception& e) {
    // Caught here so that endResetModel below still answers beginResetModel; currentRow_ keeps its
    // former value.
    reportLater(QString::fromUtf8(e.what()));
  }
  movedTo_.clear();
  if (structural) {
    endResetModel();
  } else if (rowCount() > 0 && columnCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
  if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
  // A reset clears the view's current index, so this is sent even when the row is the same.
  emit CurrentRowSynced(currentRow_);
  if (window_.CountPending()) schedulePendingCount();
}

void DataSetModel::schedulePendingCount() const {
  if (countPending_) return;
  countPending_ = true;
  auto* self = const_cast<DataSetModel*>(this);
  QMetaObject::invokeMethod(
      self,
      [self] {
        if (self->countPending_) self->applyPendingCount();
      },
      Qt::QueuedConnection);
}

// A walk found rows without a record: they go now that the view may hear
// of it.
void DataSetModel::applyPendingCount() {
  countPending_ = false;
  // With a new record on show the removal waits; the sync after the insert ends asks CountPending
  // again.
  if (!window_.CountPending() || window_.Walking() || insertRow_ >= 0) return;
  const int gap = window_.TopGap();
  const int limit = window_.EndLimit();
  const int count = window_.RowCount();
  // Rows before gap and rows from limit on have no record. With 10 rows, a limit of 8 removes rows
  // 8 and 9, and a gap of 2 removes rows 0 and 1; when both ends shrink, one reset covers them.
  if (gap > 0 && limit < count) {
    beginResetModel();
    window_.ApplyCount();
    endResetModel();
  } else if (limit < count) {
    beginRemoveRows(QModelIndex(), limit, count - 1);
    window_.ApplyCount();
    endRemoveRows();
  } else {
    beginRemoveRows(QModelIndex(), 0, gap - 1);
    window_.ApplyCount();
    endRemoveRows();
  }
  // Rows taken from the top move the current row up: row 5 with a gap of 2 becomes 3.
  if (currentRow_ >= 0) currentRow_ = std::clamp(currentRow_ - gap, 0, std::max(0, rowCount() - 1));
  emit CurrentRowSynced(currentRow_);
}

}  // namespace grid
