// The bulk-edit actions of the window: fill and clear a field, clean up
// blanks and lone "0" texts, delete repeated keys, empty fields, the marked
// range or the records before or after the current one, undelete the
// marked range, and stamp the current record; the work is BulkEdits'.
#include <QApplication>
#include <stdexcept>

#include "BulkEdits.h"
#include "MaintenanceDialogs.h"
#include "TFMDBSCOPE.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

// Registers handlers that mostly share one sequence: settle the field or range, get the user's
// consent by question or dialog, run a BulkEdits object under the wait cursor, and log once the
// work has returned. The local lambdas fill, clear, onField and asked hold that sequence, while
// the bindings supply the scope, the texts and the call. Handlers capture these lambdas by value,
// because the locals are gone when an action fires. The two stamp actions at the end write to
// Scope.Table directly, without cursor or log.
void TFMDBSCOPE::bindBulkEdits() {
  using Over = BulkEdits::Over;
  auto busy = [](const std::function<void()>& work) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so each set needs its own restore; the scope exit gives it even
    // when the work throws.
    ds::ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
    work();
  };
  auto fill = [this, busy](Over over, const QString& question, const QString& done) {
    const QString field = SelectedField();
    // An empty question stands for the default one built from the field: for NAME it reads
    // "NAME，確定?". With no field selected the test ends there and nothing is asked.
    if (field.isEmpty() || !Ask(question.isEmpty() ? field + QStringLiteral("，確定?") : question))
      return;
    // Read from the current record before the work starts, so the fill value is settled once for
    // the whole run.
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
    // A cancelled dialog returns an empty name, which the callers take as "nothing cleared" and so
    // log nothing.
    if (Services.Exec(choose) != QDialog::Accepted) return QString();
    const QString field = choose.FieldName();
    // Only the whole-table clear switches to natural order; a marked range is cleared in the order
    // in force.
    if (over == Over::Table) Scope.NaturalOrder();
    busy([&] { BulkEdits(Scope).Clear(field, over); });
    return field;
  };
  Bind(QStringLiteral("A_SPACEFID"), [this, clear] {
    const QString field = clear(Over::Table);
    if (!field.isEmpty()) AddLog(field + QStringLiteral("清值完成！"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_CLEAR_RANG"), [this, clear] {
    // This question comes before the field dialog, as clear() asks none of its own.
    if (!Ask(QStringLiteral("【範圍清值】，是否確定?"))) return;
    if (!clear(Over::Marked).isEmpty())
      AddLog(QStringLiteral("【範圍清值】完成。"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_DELDUP"), [this, busy] {
    if (!Ask(QStringLiteral("是否確定?"))) return;
    // The work passed to busy returns nothing, so the count comes out through the captured
    // reference; busy runs the work before it returns, while n still lives.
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
  // Over the selected field, asked with its name.
  auto onField = [this, busy](const char* done,
                              const std::function<void(BulkEdits&, const QString&)>& work) {
    const QString field = SelectedField();
    if (field.isEmpty() || !Ask(field + QStringLiteral("，確定?"))) return;
    // The BulkEdits object lives only for this one job and is gone before the wait cursor is
    // restored.
    busy([&] {
      BulkEdits edits(Scope);
      work(edits, field);
    });
    // The narrow literals hold Chinese text and are decoded as UTF-8, so this source must stay
    // UTF-8.
    AddLog(QString::fromUtf8(done), ScopeLog::Navy);
  };
  Bind(QStringLiteral("A_DELSPACE"), [onField] {
    onField("【字間空白】清除完成！", [](BulkEdits& b, const QString& f) { b.SqueezeBlanks(f); });
  });
  Bind(QStringLiteral("A_DEL_ISNULL"), [onField] {
    onField("【刪除指定欄位為空白者】完成！",
            [](BulkEdits& b, const QString& f) { b.DeleteEmpty(f); });
  });
  Bind(QStringLiteral("A_SPCZRP"), [onField] {
    onField("【文字0】清除完成！", [](BulkEdits& b, const QString& f) { b.ClearZeroTexts(f); });
  });
  // For actions that need no field: the question is asked as given and the work receives only the
  // BulkEdits object.
  auto asked = [this, busy](const char* question, const char* done,
                            const std::function<void(BulkEdits&)>& work) {
    if (!Ask(QString::fromUtf8(question))) return;
    busy([&] {
      BulkEdits edits(Scope);
      work(edits);
    });
    AddLog(QString::fromUtf8(done), ScopeLog::Navy);
  };
  Bind(QStringLiteral("A_DELBEF"), [asked] {
    asked("目前及之前的所有記錄將被刪除，是否確定?", "【刪除之前】完成。",
          [](BulkEdits& b) { b.DeleteFrom(BulkEdits::Side::Before); });
  });
  Bind(QStringLiteral("A_DELAFTER"), [asked] {
    asked("目前及之後的所有記錄將被刪除，是否確定?", "【刪除之後】完成。",
          [](BulkEdits& b) { b.DeleteFrom(BulkEdits::Side::After); });
  });
  Bind(QStringLiteral("A_REC_RANG"), [this, asked] {
    asked("【範圍還原】，是否確定?", "【範圍還原】完成。",
          [this](BulkEdits& b) { b.UndeleteMarked(Stamps); });
  });
  // The stamps leave the record in edit state: the user posts or cancels.
  Bind(QStringLiteral("A_FIL_MOD"), [this] {
    const QString field = SelectedField();
    if (field.isEmpty() || !Ask(field + QStringLiteral("，確定?"))) return;
    Scope.Table.Edit();
    Scope.Table.FieldByName(field).SetAsString(Stamps.StampText());
  });
  Bind(QStringLiteral("A_UPD_MOD"), [this] {
    // Tested before Edit(), so a table lacking the field is not put into edit state for a stamp
    // that has nowhere to go.
    if (!Scope.HasField(QStringLiteral("MOD_TIME")))
      throw std::runtime_error("MOD_TIME 欄位不存在！");
    Scope.Table.Edit();
    Scope.Table.FieldByName(QStringLiteral("MOD_TIME")).SetAsString(Stamps.StampText());
  });
}

}  // namespace dbscope
