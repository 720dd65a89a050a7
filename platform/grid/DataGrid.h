#pragma once
// The data grid: a table view over a dataset (DataSetModel) that is a data
// control of the record windows. The browse grid is read-only with an
// indicator and a draw hook; the detail grid edits its cells in place,
// inserts, appends and deletes rows and tabs between columns. The view's
// current row and the dataset's current record follow each other. Qt's own
// keyboard search is off: typed text goes to TextTyped for the window's
// own type-ahead.
#include <QTableView>
#include <functional>

#include "grid/DataSetModel.h"
#include "grid/GridTypes.h"
#include "widgets/DataControl.h"

namespace grid {

class GridCellDelegate;

class DataGrid : public QTableView, public wdg::DataControl {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  DataSetModel& Model() const { return *model_; }
  void SetDataSource(ds::DataSource* source);

  void AddColumn(const GridColumn& column);
  void AddColumn(const QString& fieldName, const QString& title, int width = 64);
  const std::vector<GridColumn>& Columns() const { return model_->Columns(); }
  void SetColumnStyle(int column, const ColumnStyle& style) {
    model_->SetColumnStyle(column, style);
  }
  int ColumnWidthsSum() const;

  void SetIndicator(bool on);
  void SetTitles(bool on);
  void SetRowSelect(bool on);
  void SetTabs(bool on) { setTabKeyNavigation(on); }
  void SetDrawCellHook(DrawCellHook hook);
  void SetTitleColorHook(TitleColorHook hook);

  // Rows of the dataset; dataset errors pass on to the caller.
  void InsertRow();
  void AppendRow();
  // Asks ConfirmDelete first when it is set.
  void DeleteRow();
  std::function<bool()> ConfirmDelete;
  // The first column the user may edit, or -1.
  int FirstWritableColumn() const;
  void SelectFirstWritableColumn();
  // A cell's in-place editor is open.
  bool Editing() const { return state() == EditingState; }
  // Hands the open editor's text to its field and closes the editor (a
  // window's save does this before it posts the rows).
  void CommitEdit();
  // Reads the shown rows again.
  void Reload() { model_->Reload(); }

  // The data control.
  wdg::DataControlKind ControlKind() const override { return wdg::DataControlKind::Grid; }
  ds::DataSource* DataSource() const override { return model_->DataSource(); }
  ds::Field* DataField() const override { return nullptr; }
  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool value) override;
  QColor Color() const override;
  void SetColor(const QColor& value) override;

  // Qt's own search by typed text: off, the window does its own.
  void keyboardSearch(const QString&) override {}

 signals:
  // Text typed on the grid (not with Ctrl or Alt).
  void TextTyped(const QString& text);
  void Error(const QString& message);
  // The "..." button of a cell being edited: the cell's text is in its
  // field and the editor closed when this comes.
  void EditButtonClick();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void followDataSet(int row);
  QWidget* openEditor() const;

  DataSetModel* model_;
  GridCellDelegate* delegate_;
  bool readOnly_ = false;
  bool following_ = false;
  EditTriggers editTriggers_;
};

}  // namespace grid
