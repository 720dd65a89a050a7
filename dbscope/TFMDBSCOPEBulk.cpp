// The bulk-edit actions of the window: fill and clear a field, delete
// repeated keys and the marked range; the work is BulkEdits'.
#include <QApplication>

#include "BulkEdits.h"
#include "MaintenanceDialogs.h"
#include "TFMDBSCOPE.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

void TFMDBSCOPE::bindBulkEdits() {
  using Over = BulkEdits::Over;
  auto busy = [](const std::function<void()>& work) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ds::ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
    work();
  };
  auto fill = [this, busy](Over over, const QString& question, const QString& done) {
    const QString field = SelectedField();
    if (field.isEmpty() || !Ask(question.isEmpty() ? field + QStringLiteral("，確定?") : question))
      return;
    const QString value = Scope.Table.FieldByName(field).Text();
    busy([&] { BulkEdits(Scope).Fill(field, value, over); });
    AddLog(done, ScopeLog::Navy);
  };
  Bind(QStringLiteral("A_FILL_FIELD"),
       [fill] { fill(Over::Table, QString(), QStringLiteral("填值完成！")); });
  Bind(QStringLiteral("A_FIL_RANG"), [fill] {
    fill(Over::Marked, QStringLiteral("【範圍填值】，是否確定?"),
         QStringLiteral("【範圍填值】完成。"));
  });
  auto clear = [this, busy](Over over) {
    TDBSCOPE5 choose(Scope.FieldNames(), this);
    choose.Message = Services.Message;
    if (Services.Exec(choose) != QDialog::Accepted) return QString();
    const QString field = choose.FieldName();
    if (over == Over::Table) Scope.NaturalOrder();
    busy([&] { BulkEdits(Scope).Clear(field, over); });
    return field;
  };
  Bind(QStringLiteral("A_SPACEFID"), [this, clear] {
    const QString field = clear(Over::Table);
    if (!field.isEmpty()) AddLog(field + QStringLiteral("清值完成！"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_CLEAR_RANG"), [this, clear] {
    if (!Ask(QStringLiteral("【範圍清值】，是否確定?"))) return;
    if (!clear(Over::Marked).isEmpty())
      AddLog(QStringLiteral("【範圍清值】完成。"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_DELDUP"), [this, busy] {
    if (!Ask(QStringLiteral("是否確定?"))) return;
    int n = 0;
    busy([&] { n = BulkEdits(Scope).DeleteDuplicates(Over::Table); });
    AddLog(QStringLiteral("作業完成，共%1筆。").arg(n), ScopeLog::Blue);
  });
  Bind(QStringLiteral("A_DEL_DUP_RANG"), [this, busy] {
    if (!Ask(QStringLiteral("【範圍--刪除重覆】，是否確定?"))) return;
    int n = 0;
    busy([&] { n = BulkEdits(Scope).DeleteDuplicates(Over::Marked); });
    AddLog(QStringLiteral("【範圍--刪除重覆】，共%1筆。").arg(n), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_DELRANG"), [this, busy] {
    if (!Ask(QStringLiteral("選取範圍資料將被刪除，是否確定?"))) return;
    int n = 0;
    busy([&] { n = BulkEdits(Scope).DeleteMarked(); });
    AddLog(QStringLiteral("【刪除範圍】完成。共%1筆").arg(n), ScopeLog::Navy);
  });
}

}  // namespace dbscope
