// Opening, reopening and closing the window's table, and what the window
// shows of it afterwards: caption, counts, index lists, grid columns.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "TFMDBSCOPE.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

namespace {
// Takes the window's table through opening, reopening and closing. OpenPath() copies the check
// boxes into Scope and opens under guarded(), whose result tells success from failure. afterOpen()
// fills the widgets from the new table and beforeClose() empties them; both write the shared stamp
// and then tell the other instances. Combo box signals are blocked while code sets the lists, so
// that the handlers for a user's choice do not run.
QString u(const char* s) {
  return QString::fromUtf8(s);
}
}  // namespace

void TFMDBSCOPE::OpenPath(const QString& path) {
  const QFileInfo file(path);
  // A client's tables are on the server: only the name goes there.
  const QString shown = Scope.Client().On() ? file.fileName() : file.absoluteFilePath();
  // Names are matched without regard to case, as the engine opens them.
  if (!Scope.Client().On() &&
      file.absoluteDir().entryList({file.fileName()}, QDir::Files).isEmpty()) {
    Log.Add(u("資料表不存在：") + shown, ScopeLog::Red);
    return;
  }
  // Both settings go in before Open(), so the table is opened under the present state of the
  // boxes.
  Scope.ShowDeleted = cbxINCDEL->isChecked();
  Scope.Table.SetReadOnly(cbxRDONLY->isChecked());
  const bool opened = guarded([&] { Scope.Open(path); });
  if (!opened) {
    Log.Add(u("無法開啟資料表：") + shown, ScopeLog::Red);
    // A failed open may leave the scope partly set up, so it is closed and the caption goes back
    // to the bare program title.
    Scope.Close();
    setWindowTitle(QStringLiteral("FMDBSCOPE"));
    UpdateActions();
    return;
  }
  Edit1->setText(path);
  if (!Scope.Table.CanModify() && !cbxRDONLY->isChecked())
    Log.Add(u("檔案不可寫入，以唯讀開啟：") + shown, ScopeLog::Blue);
  refreshCount(false);
  UpdateActions();
}

void TFMDBSCOPE::Button1Click() {
  QString path = Edit1->text().trimmed();
  // Only a local table is chosen through the file dialog; with a client on, an empty name goes on
  // to OpenPath() as it is.
  if (path.isEmpty() && !Scope.Client().On()) {
    path = Services.ChooseFile(QStringLiteral("DataBase Files (*.DBF *.dbf)"), QDir::currentPath());
    if (path.isEmpty()) return;
  }
  // The typed folder is the one opened (relative to the working folder).
  OpenPath(path);
}

void TFMDBSCOPE::CloseTable() {
  guarded([this] { Scope.Close(); });
  setWindowTitle(QStringLiteral("FMDBSCOPE"));
  // Cleared by hand, because refreshRecno() leaves the old number standing when there is no
  // record.
  labREC_N->clear();
  labRecno->clear();
  ShowFieldInfo();
  emit TableChanged();
  UpdateActions();
}

void TFMDBSCOPE::Reopen() {
  guarded([this] { Scope.Reopen(); });
  if (Scope.IsOpen()) {
    ComboBox2->blockSignals(true);
    // indexOf() gives -1 when no tag is selected, which leaves the box without a choice.
    ComboBox2->setCurrentIndex(Scope.TagNames().indexOf(Scope.SelectedTag()));
    ComboBox2->blockSignals(false);
    ComboBox1->blockSignals(true);
    ComboBox1->setCurrentIndex(Scope.SelectedEntry());
    ComboBox1->blockSignals(false);
    Edit2->setText(Scope.TagFilter());
    SetGrid1Columns(Scope.KeyColumns());
  }
  refreshCount(false);
  UpdateActions();
}

// Keeps the given order and drops names the open table lacks: NAME, AGE on a table with only AGE
// gives AGE.
QStringList TFMDBSCOPE::pruned(const QStringList& names) const {
  QStringList kept;
  for (const QString& n : names)
    if (Scope.HasField(n)) kept << n;
  return kept;
}

void TFMDBSCOPE::afterOpen() {
  // Comes first, since the two boxes below are enabled by what Stamps knows of the new table.
  Stamps.TableOpened();
  cbxHAD_TRA->setEnabled(Stamps.HasHadTra());
  cbxMOD_TIME->setEnabled(Stamps.HasModTime());
  // The choices are still those of the previous table, so they are pruned before columns are built
  // from them.
  Grid2Fields = pruned(Grid2Fields);
  Grid1Fields = pruned(Grid1Fields);
  SetGrid2Columns(Grid2Fields);
  // No index is chosen yet, so the first grid starts without columns, while its field choice is
  // kept.
  SetGrid1Columns({});
  setWindowTitle(Scope.Caption());
  QApplication::setApplicationDisplayName(Scope.FileName());
  refreshCount(true);
  ComboBox1->blockSignals(true);
  ComboBox2->blockSignals(true);
  ComboBox1->clear();
  ComboBox1->addItems(Scope.IndexEntries());
  // Adding items to an empty combo box makes the first one current; -1 takes that back, as no
  // index is in use yet.
  ComboBox1->setCurrentIndex(-1);
  ComboBox2->clear();
  ComboBox2->addItems(Scope.TagNames());
  ComboBox2->setCurrentIndex(-1);
  ComboBox1->blockSignals(false);
  ComboBox2->blockSignals(false);
  Edit2->clear();
  for (QLineEdit* slot : Slots) slot->clear();
  Descriptions = ScopeDescriptions::Read(Scope.IniFolder(), Scope.BaseName(), Scope.FieldNames(),
                                         Scope.Table.CodePage);
  edtDESCRIPT->setText(Descriptions.fileFound ? Descriptions.description : QString());
  // Focus moves only in the active window.
  if (isActiveWindow()) DBGrid2->setFocus();
  ShowFieldInfo();
  refreshRecno();
  // The stamp is written before the peers are told, so those that look at it find the new value;
  // the timer in checkModTime() covers peers the message does not reach.
  WriteModTime();
  Instances.TellUpdate();
  emit TableChanged();
}

void TFMDBSCOPE::beforeClose() {
  fileLockGone();
  Copies.ForgetSource();
  // An empty field name detaches the memo from the table about to close.
  DBMemo1->SetDataField(QString());
  DBGrid1->Model().ClearColumns();
  DBGrid2->Model().ClearColumns();
  ComboBox1->clear();
  ComboBox2->clear();
  Edit2->clear();
  WriteModTime();
  Instances.TellUpdate();
}

void TFMDBSCOPE::refreshCount(bool formatted) {
  if (!Scope.IsOpen()) {
    labREC_N->clear();
    return;
  }
  const int n = Scope.Table.RecordCount();
  labREC_N->setText(formatted ? QLocale::c().toString(n) : QString::number(n));
}

void TFMDBSCOPE::refreshRecno() {
  // Also on the last record, where the dataset reports its end.
  const int recNo = Scope.PhysicalRecNo();
  // Zero or less means no physical record, and the last number shown stays.
  if (recNo > 0) labRecno->setText(QString::number(recNo));
}

void TFMDBSCOPE::WriteModTime() {
  Settings.WriteModTime(Services.Now());
  if (!Settings.WriteError().isEmpty()) Log.Add(Settings.WriteError(), ScopeLog::Red);
}

}  // namespace dbscope
