// The record window's actions: adding, querying, modifying, deleting,
// moving through the table, leaving and closing.
#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QScreen>

#include "clientdataset/ClientDataSetError.h"
#include "compat/Data4.h"
#include "dataset/DatabaseError.h"
#include "framework/TFBaseForm7.h"
#include "grid/DataGrid.h"
#include "widgets/DataControl.h"

namespace framework {

namespace {

// The hourglass while a record is fetched.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

void TFBaseForm7::checkRecord() {
  bool valid = !cb4View.IsEmpty();
  if (valid) {
    // Read the record again by its number: another user may have deleted it.
    const int recNo = cb4View.RecNo();
    DATA4* h = cb4View.Handle();
    valid = recNo > 0 && d4go(h, recNo) == 0 && d4deleted(h) == 0;
    cb4View.CursorPosChanged();
  }
  if (!valid) ds::databaseError("本操作無效！");
}

void TFBaseForm7::reopenMaster() {
  WaitCursor wait;
  closeNested();
  for (cds::ClientDataSet* d : NestedDataSets) d->Open();
}

void TFBaseForm7::A_ADDExecute() {
  SetMode(Add);
  cdsMaster.Append();
}

void TFBaseForm7::A_INQExecute() {
  checkRecord();
  SetMode(Query);
  cdsMaster.Append();
}

void TFBaseForm7::A_MODExecute() {
  checkRecord();
  SetMode(Modify);
  cdsMaster.Edit();
}

void TFBaseForm7::A_DELExecute() {
  checkRecord();
  if (cb4View.RecNo() <= 0) return;
  if (!services_.question(this, Text("是否確定刪除?", "是否确定删除?"))) return;
  SetMode(Delete);
  try {
    cdsMaster.Delete();
    applyWithLockWait();
  } catch (const std::exception& e) {
    // The record stays, shown as it is stored, and the user hears why.
    cdsMaster.CancelUpdates();
    SetMode(Browse);
    reopenMaster();
    ShowError(cds::isRecordChanged(e) ? FailureText(e) : wdg::ErrorText(e));
    return;
  }
  SetMode(Browse);
  try {
    cb4View.Refresh();
    if (cb4View.Eof()) cb4View.First();
    if (!cb4View.IsEmpty()) reopenMaster();
  } catch (const ds::DatabaseError&) {
    // Only the record shown next: the delete itself is done.
  }
}

void TFBaseForm7::A_CPYExecute() {
  checkRecord();
  SetMode(Copy);
}

void TFBaseForm7::A_CHGExecute() {
  checkRecord();
  SetMode(ChangeKey);
}

void TFBaseForm7::A_HEDExecute() {
  cb4View.First();
}

void TFBaseForm7::A_TALExecute() {
  cb4View.Last();
}

void TFBaseForm7::A_UPKExecute() {
  if (!cb4View.Bof()) cb4View.Prior();
}

void TFBaseForm7::A_DNKExecute() {
  if (!cb4View.Eof()) cb4View.Next();
}

void TFBaseForm7::A_REFRESHExecute() {
  refreshBrowse();
  if (!cdsMaster.IsEmpty()) reopenMaster();
}

void TFBaseForm7::refreshBrowse() {
  if (!cb4View.Active() || cb4View.IsEmpty()) return;
  // The record as stored now (this window's save or another user's), and
  // the browse grid's rows read again: it keeps what it has read before.
  cb4View.Refresh();
  for (grid::DataGrid* g : findChildren<grid::DataGrid*>())
    if (g->DataSource() && g->DataSource()->DataSetOf() == &cb4View) g->Reload();
}

void TFBaseForm7::cb4ViewAfterScroll() {
  if (mode_ == Browse && !cb4View.IsEmpty()) reopenMaster();
}

void TFBaseForm7::proMasterBeforeGetRecords() {
  if (cb4View.IsEmpty()) return;
  cb4Master.GotoCurrent(cb4View);
  cb4Master.Refresh();
}

bool TFBaseForm7::askAbandon() {
  return services_.question(
      this, Text("是否放棄增修？【", "是否放弃增修？【") + windowTitle() + QStringLiteral("】"));
}

void TFBaseForm7::cancelEdits() {
  cdsUpd.CancelUpdates();
  cdsMaster.DisableControls();
  try {
    cdsMaster.CancelUpdates();
  } catch (...) {
    cdsMaster.EnableControls();
    throw;
  }
  cdsMaster.EnableControls();
}

void TFBaseForm7::A_EXITExecute() {
  if (mode_ == Browse) {
    // Inside the frame the child window goes with its form: closing the
    // form alone would leave an empty frame behind.
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
      child->close();
    else
      close();
    return;
  }
  if (!askAbandon()) return;
  const int abandoned = mode_;
  cancelEdits();
  SetMode(Browse);
  // The record as stored now: another user's change the save ran into
  // shows before the clerk modifies again.
  if (abandoned == Modify || abandoned == ChangeKey) A_REFRESHExecute();
}

void TFBaseForm7::closeEvent(QCloseEvent* event) {
  if (mode_ == Browse || mode_ == None) {
    event->accept();
    return;
  }
  if (mode_ == Add || mode_ == Modify) {
    if (askAbandon()) {
      Guarded([this] { cancelEdits(); });
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  if (!cdsMaster.Active()) {
    event->accept();
    return;
  }
  Guarded([this] {
    cancelEdits();
    SetMode(Browse);
  });
  event->ignore();
}

void TFBaseForm7::showEvent(QShowEvent* event) {
  TFBaseForm3::showEvent(event);
  auto* child = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (child && screen() && screen()->size().width() <= 800) child->showMaximized();
  ActionList1->RequestUpdate();
}

void TFBaseForm7::A_CLSTATExecute() {
  StatusLines.Clear();
}

grid::DataGrid* TFBaseForm7::rowGrid(QWidget* w) const {
  // The browse grid is read-only: it never takes the row keys.
  for (; w != nullptr && w != this; w = w->parentWidget())
    if (auto* g = qobject_cast<grid::DataGrid*>(w); g && !g->ReadOnly() && g->DataSource())
      return g;
  return nullptr;
}

ds::DataSet* TFBaseForm7::rowGridRows() const {
  grid::DataGrid* g = rowGrid(QApplication::focusWidget());
  if (g == nullptr) return nullptr;
  // The cell being typed belongs to the row it was typed in.
  g->CommitEdit();
  return g->DataSource()->DataSetOf();
}

void TFBaseForm7::B_INSERTExecute() {
  if (ds::DataSet* d = rowGridRows()) d->Insert();
}

void TFBaseForm7::B_APPENDExecute() {
  if (ds::DataSet* d = rowGridRows()) d->Append();
}

void TFBaseForm7::B_DELETEExecute() {
  ds::DataSet* d = rowGridRows();
  if (d == nullptr || d->IsEmpty()) return;
  if (d->State() == ds::DataSetState::Insert)
    d->Cancel();
  else if (d->RecNo() > 0)
    d->Delete();
}

}  // namespace framework
