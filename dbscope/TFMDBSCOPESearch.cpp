// The searches, key ranges and record-range marks of the window, and the
// change-stamp boxes with the delete and undelete of the current record.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "KeyValueDialogs.h"
#include "TDBSCOPE6.h"
#include "TFMDBSCOPE.h"
#include "TFMDBSCOPE2.h"

namespace dbscope {

namespace {
// Ties the search, range and stamp controls to Search, Range, Scope and Stamps. The dialogs start
// from remembered values, run through Services.Exec, and hand their input on only when accepted.
// What was entered last serves as the next default, as with Search.LastScan. The stamp boxes
// depend on the open table: they start disabled and afterOpen() enables those whose field exists.
QString u(const char* s) {
  return QString::fromUtf8(s);
}
}  // namespace

void TFMDBSCOPE::bindSearches() {
  Bind(QStringLiteral("A_LOCATE1"), [this] {
    TFMDBSCOPE1 dialog(this);
    dialog.ValueListEditor1->SetRows(RowsFor(Search.KeyFields(), Search.LocateValues));
    if (Services.Exec(dialog) != QDialog::Accepted) return;
    // The destructor updates the record number on the way out, even if the search throws. It is
    // declared after the cancel test, so a cancelled dialog does not refresh.
    struct Refresh {
      TFMDBSCOPE& w;
      ~Refresh() { w.refreshRecno(); }
    } refresh{*this};
    if (Search.LocateByValues(dialog.ValueListEditor1->Rows()) ==
        ScopeSearch::LocateResult::NotFound)
      Services.Message(u("找不到相關資料"));
  });
  Bind(QStringLiteral("A_LOCATE2"), [this] {
    if (!Search.CheckTag()) return;
    TDBSCOPE3 dialog(this);
    dialog.SetSearchText(Search.QuickText);
    if (Services.Exec(dialog) != QDialog::Accepted) return;
    // Leaves the text where A_LOCATE3 reads it, so that action can repeat the search without a
    // dialog.
    QGuiApplication::clipboard()->setText(dialog.SearchText());
    Search.SeekText(dialog.SearchText());
  });
  Bind(QStringLiteral("A_LOCATE3"), [this] {
    if (!Search.CheckTag()) return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // An empty text counts as none, and so does a clipboard holding only an image; the flag passes
    // this on beside the text.
    const bool hasText = data != nullptr && data->hasText() && !data->text().isEmpty();
    Search.SeekClipboard(hasText ? data->text() : QString(), hasText);
  });
  Bind(QStringLiteral("A_FSEARCH"), [this] {
    TDBSCOPE6 dialog(Scope.FieldNames(), this);
    FieldScan scan = Search.LastScan;
    // A remembered field the present table lacks gives way to the selected one: after a scan on
    // NAME, a table without NAME starts from the current column. This changes a copy, so
    // cancelling keeps LastScan.
    if (scan.field.isEmpty() || !Scope.HasField(scan.field)) scan.field = SelectedField();
    dialog.SetScan(scan);
    dialog.SelectedField = [this] { return SelectedField(); };
    dialog.Exec = Services.Exec;
    if (Services.Exec(dialog) != QDialog::Accepted) return;
    Search.LastScan = dialog.Scan();
    // Scan() takes no arguments, so LastScan must be set before it.
    Search.Scan();
    SelectField(Search.LastScan.field);
  });
}

void TFMDBSCOPE::bindRanges() {
  Bind(QStringLiteral("A_SETRANG"), [this] {
    TDBSCOPE8 dialog(this);
    const QStringList fields = Range.Fields();
    dialog.ValueListEditor1->SetRows(RowsFor(fields, Range.StartValues));
    dialog.ValueListEditor2->SetRows(RowsFor(fields, Range.EndValues));
    // The marks go before the dialog opens, so cancelling does not bring them back.
    Scope.DropMarks();
    if (Services.Exec(dialog) != QDialog::Accepted) return;
    const auto result =
        Range.Apply(dialog.ValueListEditor1->Rows(), dialog.ValueListEditor2->Rows());
    if (result == KeyRange::Result::TooManyValues) Services.Message(u("最多只容許6個鍵值。"));
  });
  Bind(QStringLiteral("A_CANCEL_RANGE"), [this] { Range.Cancel(); });
  Bind(QStringLiteral("A_RECNOTXT_BEG"), [this] {
    if (!Scope.IsOpen()) return;
    Services.Message(u("設定完成：") + QString::number(Scope.MarkBegin()));
  });
  Bind(QStringLiteral("A_RECNOTXT_END"), [this] {
    if (!Scope.IsOpen()) return;
    Services.Message(u("設定完成：") + QString::number(Scope.MarkEnd()));
  });
  Bind(QStringLiteral("A_RANGE_FIRST"), [this] { Scope.GoToBegin(); });
  Bind(QStringLiteral("A_RANGE_LAST"), [this] { Scope.GoToEnd(); });
  Bind(QStringLiteral("A_RANGE_CNT"), [this] { Range.CountMarked(SelectedField()); });
}

void TFMDBSCOPE::bindEditing() {
  // The boxes exclude each other, though both may be off. Ticking MOD_TIME while HAD_TRA is on
  // unticks HAD_TRA, whose handler then runs with false, turns its stamp off and goes no further,
  // so the two do not chase each other.
  connect(cbxHAD_TRA, &QCheckBox::toggled, this, [this](bool on) {
    Stamps.SetHadTraOn(on);
    if (on) cbxMOD_TIME->setChecked(false);
  });
  connect(cbxMOD_TIME, &QCheckBox::toggled, this, [this](bool on) {
    Stamps.SetModTimeOn(on);
    if (on) cbxHAD_TRA->setChecked(false);
  });
  cbxHAD_TRA->setEnabled(false);
  cbxMOD_TIME->setEnabled(false);
  Bind(QStringLiteral("A_DELETE"), [this] {
    // In any state but Browse, such as an edit not yet posted, the action does nothing.
    if (Scope.Table.State() == ds::DataSetState::Browse) Scope.Table.Delete();
  });
  Bind(QStringLiteral("A_UNDELETE"), [this] { Stamps.Undelete(); });
}

}  // namespace dbscope
