// The maintenance actions of the window: reindex, the zaps, pack, closing
// the indexes and the whole-file lock; the work is TableMaintenance's.
#include <QApplication>
#include <QMessageBox>

#include "MaintenanceDialogs.h"
#include "TFMDBSCOPE.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

// Puts the user's consent in front of the maintenance jobs and keeps the window in step with their
// outcome. Ask() is the yes/no gate, and takes either Yes or Accepted as consent; other answers
// mean no. The lock shows in two places, the action's check mark and LabLOCK: A_LOCKFIL sets both
// from Maintenance.FileLocked(), and fileLockGone() resets both.
bool TFMDBSCOPE::Ask(const QString& question) {
  QMessageBox ask(QMessageBox::Question, windowTitle(), question,
                  QMessageBox::Yes | QMessageBox::No, this);
  const int answer = Services.Exec(ask);
  return answer == QMessageBox::Yes || answer == QDialog::Accepted;
}

void TFMDBSCOPE::bindMaintenance() {
  auto busy = [this](const std::function<void()>& work) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ds::ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
    work();
    // Runs still under the wait cursor, and is skipped when the work throws, although the cursor
    // is restored then too.
    UpdateActions();
  };
  Bind(QStringLiteral("A_REINDEX"), [this, busy] {
    if (Scope.IndexEntries().isEmpty()) {
      Services.Message(QStringLiteral("索引不存在！"));
      return;
    }
    if (!Ask(QStringLiteral("確定進行索引?"))) return;
    AddLog(QStringLiteral("索引重建中..."), ScopeLog::Navy);
    busy([this] { Maintenance.Reindex(); });
    AddLog(QStringLiteral("索引完成！"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_ZAP"), [this, busy] {
    TFZAP confirm(this);
    if (Services.Exec(confirm) != QDialog::Accepted) return;
    busy([this] { Maintenance.Zap(); });
    AddLog(QStringLiteral("清空完成！"), ScopeLog::Blue);
  });
  Bind(QStringLiteral("A_ZAPSEC"), [this, busy] {
    TDBSCOPE7 range(this);
    range.Message = Services.Message;
    if (Services.Exec(range) != QDialog::Accepted) return;
    // Read only after acceptance, and kept for both the zap and the log line.
    const int first = range.BegRec(), last = range.EndRec();
    busy([&] { Maintenance.ZapRange(first, last); });
    AddLog(QStringLiteral("Zap %1 %2 完成！").arg(first).arg(last), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_PACK"), [this, busy] {
    if (!Ask(QStringLiteral("確定進行PACK?"))) return;
    busy([this] { Maintenance.Pack(); });
    AddLog(QStringLiteral("PACK完成！"), ScopeLog::Blue);
  });
  Bind(QStringLiteral("A_CLOSE_INDEX"), [this] {
    Maintenance.CloseIndexes();
    ComboBox1->clear();
    ComboBox2->clear();
    // The first grid shows the key columns of the chosen index, so it has none once the indexes
    // are closed.
    SetGrid1Columns({});
  });
  Bind(QStringLiteral("A_LOCKFIL"), [this, busy] {
    QAction* action = Actions.value(QStringLiteral("A_LOCKFIL"));
    busy([&] {
      // The real lock state decides the direction of the toggle, not the action's check mark,
      // which a menu click may already have turned.
      if (Maintenance.FileLocked()) {
        Maintenance.UnlockFile();
      } else if (Maintenance.LockFile() == 50) {
        AddLog(QStringLiteral("鎖檔失敗。") + Maintenance.LockHolder(), ScopeLog::Red);
      }
    });
    // Asked again after the attempt, so a refused lock clears the check mark that the click set.
    action->setChecked(Maintenance.FileLocked());
    LabLOCK->setText(Maintenance.FileLocked() ? QStringLiteral("LOCK") : QString());
    if (Maintenance.FileLocked()) AddLog(QStringLiteral("鎖檔成功。"), ScopeLog::Navy);
  });
}

void TFMDBSCOPE::fileLockGone() {
  Maintenance.TableClosing();
  // value() gives null for an action not registered, so this may run before the actions are bound.
  if (QAction* action = Actions.value(QStringLiteral("A_LOCKFIL"))) action->setChecked(false);
  LabLOCK->clear();
}

}  // namespace dbscope
