// What the window puts on the clipboard and takes from it: the table's
// structure, the marked records, and the column choices of its grids.
#include <QApplication>
#include <QClipboard>

#include "CommaText.h"
#include "StructureText.h"
#include "TFMDBSCOPE.h"
#include "TextTransfer.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

namespace {

// Carries text between the window and the system clipboard, with field choices going both ways as
// comma text. Keyboard focus picks the grid: focusedFieldChoice() returns a pointer to the
// window's own list, so a paste changes that list in place. Pasted names are matched with the open
// table before the grid is rebuilt. fail() throws, so code after it can rely on the tested
// condition.
[[noreturn]] void fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

void putOnClipboard(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

}  // namespace

QStringList* TFMDBSCOPE::focusedFieldChoice() {
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return nullptr;
  // isAncestorOf() is false for the grid itself, so both tests are needed: focus may be on the
  // grid or on a child widget inside it.
  if (focus == DBGrid1 || DBGrid1->isAncestorOf(focus)) return &Grid1Fields;
  if (focus == DBGrid2 || DBGrid2->isAncestorOf(focus)) return &Grid2Fields;
  return nullptr;
}

void TFMDBSCOPE::bindClipboard() {
  Bind(QStringLiteral("A_RETSTRU"), [this] {
    putOnClipboard(StructureText(Scope.Table.Handle()));
    AddLog(QStringLiteral("資料結構已複製至剪貼板！"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_TOCLIP"), [this] {
    TextTransfer t = Transfer();
    // Declared outside the block, so the wait cursor is already restored when the clipboard is
    // written.
    QString text;
    {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      const ds::ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
      text = t.ClipText();
    }
    putOnClipboard(text);
    clipExport_ = text;
    AddLog(QStringLiteral("已貼至剪貼板。"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_COPYCHO"), [this] {
    const QStringList* choice = focusedFieldChoice();
    if (choice == nullptr) return;
    // No focused grid ends the action silently, but a focused grid with an empty choice is an
    // error.
    if (choice->isEmpty()) fail(QStringLiteral("尚未選取任何欄位！"));
    putOnClipboard(ToCommaText(*choice));
    AddLog(QStringLiteral("欄位選取已複製至剪貼板！"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_PASTCHO"), [this] {
    if (QStringList* choice = focusedFieldChoice()) {
      const QStringList names = FromCommaText(QGuiApplication::clipboard()->text());
      choice->clear();
      for (const QString& name : names) {
        // The list takes the name from the field found, not from the clipboard. With no table
        // open, each pasted name is logged as missing.
        if (const ds::Field* f = Scope.IsOpen() ? Scope.Table.FindField(name) : nullptr)
          *choice << f->FieldName();
        else
          AddLog(QStringLiteral("欄位不存在：") + name, ScopeLog::Red);
      }
      if (!names.isEmpty()) {
        if (choice == &Grid1Fields)
          SetGrid1Columns(Grid1Fields);
        else
          SetGrid2Columns(Grid2Fields);
      }
      AddLog(QStringLiteral("已將剪貼板資料貼至欄位選取！"), ScopeLog::Navy);
    }
    if (!Scope.IsOpen()) return;
    // Reached even when neither grid has focus; this action stores the second grid's choice only,
    // under the table's base name.
    Settings.SetGridFields(Scope.BaseName(), Grid2Fields);
    if (!Settings.WriteError().isEmpty()) AddLog(Settings.WriteError(), ScopeLog::Red);
  });
}

}  // namespace dbscope
