#pragma once
// The item model of the data grid: one row per record of a dataset in its
// current order, one column per grid column (a field and a title). Rows
// are read only when the view shows them (RowWindow). The model follows the
// dataset's current record and moves the dataset to the row the view
// makes current; a record being edited or inserted shows its live values,
// a new record as a row of its own until it is posted.
#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "dataset/DataSource.h"
#include "grid/GridTypes.h"
#include "grid/RowWindow.h"

namespace grid {

class DataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DataSetModel(QObject* parent = nullptr);
  ~DataSetModel() override;

  void SetDataSource(ds::DataSource* source);
  ds::DataSource* DataSource() const;
  ds::DataSet* DataSet() const;

  void AddColumn(const GridColumn& column);
  void ClearColumns();
  const std::vector<GridColumn>& Columns() const { return columns_; }
  void SetColumnStyle(int column, const ColumnStyle& style);
  void SetColumnTitle(int column, const QString& title);
  // The style of a column (a plain one when none was set).
  const ColumnStyle& StyleOf(int column) const;
  // The field a column shows (nullptr while closed or when there is none).
  ds::Field* ColumnField(int column) const;
  bool ColumnWritable(int column) const;

  // See RowPositioner; set before the rows are read.
  void SetPositioner(RowPositioner positioner) { window_.SetPositioner(std::move(positioner)); }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  TitleColorHook TitleColor;

  // The row of the dataset's current record (-1 when none).
  int CurrentRow() const { return currentRow_; }
  // Makes the record of the row the dataset's current one; a pending edit
  // is posted first. Dataset errors pass on.
  void MoveTo(int row);
  // The next new record is appended (shown after the last row).
  void ExpectAppend() { expectAppend_ = true; }
  // Reads the rows again (after the records changed under the dataset).
  void Reload();
  // Brings the model up to the dataset now instead of at the next turn of
  // the event loop.
  void SyncNow();

  // The bookmark of a row (empty for a new record or a row not readable).
  ds::Bookmark RowBookmark(int row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  void CurrentRowSynced(int row);
  void Error(const QString& message);

 private:
  class Link;
  friend class Link;

  void reset();
  void scheduleSync();
  void sync();
  void schedulePendingCount() const;
  void applyPendingCount();
  void reportLater(const QString& message) const;
  const GridRow* rowAt(int row) const;
  int baseRow(int row) const;
  int displayRow(int base) const;
  bool liveRow(int row) const;
  int newRowPlace(int baseCount) const;
  void resolveFields();

  std::unique_ptr<Link> link_;
  std::vector<GridColumn> columns_;
  std::vector<ColumnStyle> styles_;  // by column, as far as set
  std::vector<ds::Field*> fields_;
  mutable RowWindow window_;
  int datasetCount_ = 0;  // the dataset's record count the rows were numbered by
  bool readOnly_ = false;
  int currentRow_ = -1;
  int insertRow_ = -1;  // the row of a new record not yet posted
  bool expectAppend_ = false;
  bool syncPending_ = false;
  mutable bool countPending_ = false;
  bool reloadRows_ = false;
  ds::Bookmark movedTo_;  // the record MoveTo went to, at currentRow_
};

}  // namespace grid
