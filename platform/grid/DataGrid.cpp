/*
 * Shows a dataset through a DataSetModel and keeps the view's current row and the dataset's record
 * in step both ways. A move in the view reaches currentChanged, which calls MoveTo on the model; a
 * move of the dataset comes back as CurrentRowSynced and lands in followDataSet. The flag
 * following_ is raised while the grid itself sets the current index, so that this change is not
 * sent back to the dataset.
 */
#include "grid/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

#include "dataset/DataSet.h"
#include "grid/GridCellDelegate.h"
#include "widgets/ControlColor.h"

namespace grid {

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent),
      model_(new DataSetModel(this)),
      delegate_(new GridCellDelegate(*model_, this)),
      editTriggers_(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked) {
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  setEditTriggers(editTriggers_);
  setWordWrap(false);
  setTabKeyNavigation(false);
  // Rows of one height: the view never asks the model for every row.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  connect(model_, &DataSetModel::CurrentRowSynced, this, &DataGrid::followDataSet);
  connect(model_, &DataSetModel::Error, this, &DataGrid::Error);
  // After the button's own click: the editor it sits in goes first.
  connect(delegate_, &GridCellDelegate::EditButtonClicked, this, [this] {
    QTimer::singleShot(0, this, [this] {
      CommitEdit();
      emit EditButtonClick();
    });
  });
}

DataGrid::~DataGrid() = default;

void DataGrid::SetDataSource(ds::DataSource* source) {
  model_->SetDataSource(source);
}

void DataGrid::AddColumn(const GridColumn& column) {
  model_->AddColumn(column);
  // The model must have the column before the header can size it; the new one is last, so its
  // section is the count less one.
  horizontalHeader()->resizeSection(model_->columnCount() - 1, column.Width);
}

void DataGrid::AddColumn(const QString& fieldName, const QString& title, int width) {
  AddColumn(GridColumn{fieldName, title, width, false});
}

int DataGrid::ColumnWidthsSum() const {
  int sum = 0;
  for (int i = 0; i < model_->columnCount(); ++i) sum += horizontalHeader()->sectionSize(i);
  return sum;
}

void DataGrid::SetIndicator(bool on) {
  verticalHeader()->setVisible(on);
  // Wide enough for the mark that headerData gives the current row, with 8 pixels to spare.
  if (on) verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QChar(0x25B6)) + 8);
}

void DataGrid::SetTitles(bool on) {
  horizontalHeader()->setVisible(on);
}

void DataGrid::SetRowSelect(bool on) {
  setSelectionBehavior(on ? SelectRows : SelectItems);
}

void DataGrid::SetDrawCellHook(DrawCellHook hook) {
  delegate_->DrawCell = std::move(hook);
  viewport()->update();
}

void DataGrid::SetTitleColorHook(TitleColorHook hook) {
  model_->TitleColor = std::move(hook);
  if (model_->columnCount() > 0)
    emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
}

void DataGrid::SetReadOnly(bool value) {
  readOnly_ = value;
  // A cell being edited when the window locks the grid keeps nothing.
  if (value) {
    if (QWidget* editor = openEditor())
      closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  }
  model_->SetReadOnly(value);
  // editTriggers_ still holds the constructor's choice, so unlocking brings back the same
  // triggers.
  setEditTriggers(value ? NoEditTriggers : editTriggers_);
}

// Takes the focus widget as the editor if it lies inside the viewport. An editor without the focus
// gives null, and CommitEdit then does nothing.
QWidget* DataGrid::openEditor() const {
  if (state() != EditingState) return nullptr;
  QWidget* editor = QApplication::focusWidget();
  return editor != nullptr && viewport()->isAncestorOf(editor) ? editor : nullptr;
}

void DataGrid::CommitEdit() {
  if (QWidget* editor = openEditor()) {
    // Must come before closeEditor: this call carries the text to the model's setData, while
    // closing with NoHint only takes the editor away.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

QColor DataGrid::Color() const {
  return wdg::ColorOf(*this, QPalette::Base);
}

void DataGrid::SetColor(const QColor& value) {
  wdg::SetColorOf(*this, QPalette::Base, value);
}

void DataGrid::InsertRow() {
  if (ds::DataSet* d = model_->DataSet()) d->Insert();
}

void DataGrid::AppendRow() {
  ds::DataSet* d = model_->DataSet();
  if (d == nullptr) return;
  // Set before Append, so that the sync which follows puts the new row after the last one and not
  // at the current row.
  model_->ExpectAppend();
  d->Append();
}

void DataGrid::DeleteRow() {
  ds::DataSet* d = model_->DataSet();
  if (d == nullptr || !d->Active() || d->IsEmpty()) return;
  if (ConfirmDelete && !ConfirmDelete()) return;
  d->Delete();
}

int DataGrid::FirstWritableColumn() const {
  for (int c = 0; c < model_->columnCount(); ++c)
    if (!isColumnHidden(c) && model_->ColumnWritable(c)) return c;
  return -1;
}

void DataGrid::SelectFirstWritableColumn() {
  const int column = FirstWritableColumn();
  if (column < 0) return;
  // Without a current index the row comes from the model; its -1 for no row is raised to 0 below.
  const int row = currentIndex().isValid() ? currentIndex().row() : model_->CurrentRow();
  following_ = true;
  setCurrentIndex(model_->index(std::max(0, row), column));
  following_ = false;
}

// The dataset moved: the view's current row follows, the column stays.
void DataGrid::followDataSet(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  const QModelIndex target = model_->index(row, std::max(0, column));
  if (currentIndex() == target) return;
  following_ = true;
  setCurrentIndex(target);
  scrollTo(target);
  following_ = false;
}

// The view moved: the dataset follows; when it cannot (a post refused),
// the view goes back to the dataset's row.
void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // An equal row means a move between columns or to the record the dataset is already on.
  if (following_ || !current.isValid() || current.row() == model_->CurrentRow()) return;
  try {
    model_->MoveTo(current.row());
  } catch (const std::exception& e) {
    emit Error(QString::fromUtf8(e.what()));
    // The view is still inside its own index change here, so the step back waits for the event
    // loop.
    QTimer::singleShot(0, this, [this] { followDataSet(model_->CurrentRow()); });
  }
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Keys such as Return or Backspace give unprintable text and are not reported as typed.
  const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  // The state is tested before the base class gets the key, because the key may itself open an
  // editor there.
  if (typed && state() != EditingState) emit TextTyped(text);
  QTableView::keyPressEvent(event);
}

}  // namespace grid
