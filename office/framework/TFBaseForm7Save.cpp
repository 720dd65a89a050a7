// The record window's save: posting the edits, the key test, applying the
// change log under a bounded lock wait, and the checks of a posted record.
#include <QApplication>

#include "clientdataset/ClientDataSetError.h"
#include "data/AppendBatch.h"
#include "dataset/DatabaseError.h"
#include "dataset/ScopeExit.h"
#include "framework/TFBaseForm7.h"
#include "widgets/DataControl.h"

namespace framework {

namespace {

// The engine's answer when another user holds the record: "... (50)".
bool isLockRefusal(const ds::DatabaseError& e) {
  return e.message().endsWith(QStringLiteral("(50)"));
}

}  // namespace

void TFBaseForm7::A_WRTExecute() {
  switch (mode_) {
    case Add:
    case Modify:
    case ChangeKey:
      saveEdits();
      break;
    case Query:
      saveQuery();
      break;
    default:
      cdsMaster.CancelUpdates();
      SetMode(Browse);
      break;
  }
}

void TFBaseForm7::saveEdits() {
  // What is typed into the focused control belongs to the record too.
  if (ds::isEditMode(cdsMaster.State())) cdsMaster.UpdateRecord();
  if (mode_ == Add && cdsMaster.ChangeCount() == 0 && !cdsMaster.Modified()) {
    ShowStatus(QStringLiteral("不可空白！"), wdg::kStatusRed);
    return;
  }
  if (mode_ == ChangeKey && !MasterBookmark.empty()) cb4Master.GotoBookmark(MasterBookmark);
  PostPendingEdits();
  PendingChangeCount();
  try {
    {
      // What was typed is in the records: the controls show the outcome
      // once instead of every step below (each a reload of every edit).
      // The datasets keep their fields meanwhile.
      for (cds::ClientDataSet* d : NestedDataSets) d->DisableControls();
      ds::ScopeExit showOutcome([this] {
        Guarded([this] {
          for (auto it = NestedDataSets.rbegin(); it != NestedDataSets.rend(); ++it)
            (*it)->EnableControls();
        });
      });
      if ((mode_ == Add || mode_ == ChangeKey) && duplicateKey())
        ds::databaseError(Text("資料已存在!", "资料已存在!").toStdString());
      if (mode_ == Add) {
        AssignNewKey();
        cdsMaster.CheckBrowseMode();
      }
      if (cdsMaster.ChangeCount() != 0 || DetailChangeCount != 0) {
        applyWithLockWait();
      } else {
        BeforeApply();
        AfterApply();
      }
      if (mode_ == Add) {
        cb4View.GotoCurrent(cb4Master);
        // The saved record and its details read again as stored, then the next new one.
        cdsMaster.Refresh();
        cdsMaster.Append();
      }
    }
    if (mode_ == Add) {
      FocusFirstEdit();
    } else {
      cb4Master.GotoCurrent(cb4View);
      SetMode(Browse);
      A_REFRESHExecute();
    }
    ShowStatus(Text("存檔完成ＯＫ！", "存档完成ＯＫ！"), wdg::kStatusBlue);
  } catch (const std::exception& e) {
    // The mode and what the user typed stay: the save can be tried again
    // or the edits abandoned with 脫離.
    ShowStatus(Text("過帳失敗,", "过帐失败,") + FailureText(e), wdg::kStatusRed);
  }
}

bool TFBaseForm7::duplicateKey() {
  QStringList names;
  QVariantList values;
  bool changed = mode_ == Add;
  const cds::ClientRow* row = cdsMaster.CurrentRow();
  for (wdg::DBEdit* e : KeyEdits) {
    const ds::Field& f = cdsMaster.FieldByName(e->Link().FieldName());
    names << f.FieldName();
    values << f.AsString();
    // A changed key may not take the key of another record.
    const auto at = static_cast<std::size_t>(f.FieldNo() - 1);
    if (row && at < row->original.size() && row->original[at] != row->values[at]) changed = true;
  }
  if (names.isEmpty() || !changed) return false;
  if (mode_ == Add && values == QVariantList{NumberedAtSave()}) return false;
  const QVariant key = values.size() == 1 ? values.front() : QVariant(values);
  return cb4Master.Locate(names.join(u';'), key, {});
}

void TFBaseForm7::applyWithLockWait() {
  // A refused apply wrote nothing (it undoes itself): it is tried again a while.
  data::LockWait wait = services_.lockWait;
  wait.waiting = [this] { ShowLockWait(); };
  data::RetryWhileLocked(wait, isLockRefusal, [this] {
    std::vector<data::TCB4Table*> tables;
    for (ds::DataSet* d : proMaster.InsertTargets(cdsMaster))
      if (auto* t = dynamic_cast<data::TCB4Table*>(d)) tables.push_back(t);
    data::AppendBatch batch(tables);
    cdsMaster.ApplyUpdates(-1);
    batch.End();
  });
}

void TFBaseForm7::ShowLockWait() {
  ShowStatus(Text("資料被其他使用者鎖定，等待中……按 Esc 放棄",
                  "资料被其他使用者锁定，等待中……按 Esc 放弃"),
             wdg::kStatusNavy);
}

QString TFBaseForm7::FailureText(const std::exception& e) const {
  if (cds::isRecordChanged(e))
    return Text("資料已被其他使用者修改或刪除，請按【脫離】重新讀入後再修改!",
                "资料已被其他使用者修改或删除，请按【脱离】重新读入后再修改!");
  return QString::fromUtf8(e.what());
}

void TFBaseForm7::BeforeApply() {
  if ((mode_ == Modify || mode_ == Delete) && !MasterBookmark.empty())
    cb4Master.GotoBookmark(MasterBookmark);
  if (mode_ == Modify || mode_ == Delete || mode_ == ChangeKey) SaveHook(true);
}

void TFBaseForm7::AfterApply() {
  if (mode_ == Add) {
    MasterBookmark.clear();
    if (proMaster.LocateRecord(cb4Master, cdsMaster)) MasterBookmark = cb4Master.GetBookmark();
  } else if (mode_ == Modify && !MasterBookmark.empty()) {
    cb4Master.GotoBookmark(MasterBookmark);
  }
  if (mode_ == Add || mode_ == Modify || mode_ == ChangeKey) {
    AfterSaveHook();
    SaveHook(false);
  }
}

int TFBaseForm7::PendingChangeCount() {
  int total = cdsUpd.ChangeCount();
  DetailChangeCount = 0;
  for (cds::ClientDataSet* d : NestedDataSets) {
    const int n = d->ChangeCount();
    total += n;
    if (d != &cdsMaster && n > 0) DetailChangeCount += n;
  }
  return total;
}

void TFBaseForm7::PostPendingEdits() {
  cdsUpd.CheckBrowseMode();
  for (auto it = NestedDataSets.rbegin(); it != NestedDataSets.rend(); ++it)
    if ((*it)->Active()) (*it)->CheckBrowseMode();
}

void TFBaseForm7::cdsMasterBeforePost() {
  CheckRequiredFields(cdsMaster);
}

void TFBaseForm7::cdsMasterBeforeDelete() {
  for (cds::ClientDataSet* d : NestedDataSets) {
    if (d == &cdsMaster || !d->Active()) continue;
    while (!d->IsEmpty()) {
      d->First();
      d->Delete();
    }
  }
}

QWidget* TFBaseForm7::controlOfField(const ds::DataSet& dataSet, const QString& fieldName) const {
  for (QWidget* w : EditControls) {
    auto* dc = dynamic_cast<wdg::DataControl*>(w);
    if (dc == nullptr || dc->DataSource() == nullptr || dc->DataSource()->DataSetOf() != &dataSet)
      continue;
    const ds::Field* f = dc->DataField();
    if (dc->ControlKind() == wdg::DataControlKind::Grid ||
        (f && f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0))
      return w;
  }
  return nullptr;
}

void TFBaseForm7::CheckRequiredFields(ds::DataSet& dataSet) {
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const ds::Field& f = dataSet.Fields(i);
    if (!f.Required || f.Kind() != ds::FieldKind::Data) continue;
    QString refusal;
    if (ds::isNumberType(f.DataType()) && f.AsInteger() == 0)
      refusal = QStringLiteral(" 不得零!");
    else if (f.IsStringKind() && f.AsString().trimmed().isEmpty())
      refusal = QStringLiteral(" 不得空白!");
    if (refusal.isEmpty()) continue;
    if (QWidget* w = controlOfField(dataSet, f.FieldName())) w->setFocus(Qt::OtherFocusReason);
    ds::databaseError(
        (QStringLiteral("【") + f.DisplayName() + QStringLiteral("】") + refusal).toStdString());
  }
}

void TFBaseForm7::ZeroNumericFields(ds::DataSet& dataSet) {
  if (!ds::isEditMode(dataSet.State())) dataSet.Edit();
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    ds::Field& f = dataSet.Fields(i);
    if (f.Kind() != ds::FieldKind::Data) continue;
    if (f.DataType() == ds::FieldType::Float || f.DataType() == ds::FieldType::Currency)
      f.SetAsFloat(0.0);
    else if (f.DataType() == ds::FieldType::Smallint || f.DataType() == ds::FieldType::Integer)
      f.SetAsInteger(0);
  }
}

}  // namespace framework
