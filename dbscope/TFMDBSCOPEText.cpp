// The text-file actions of the window: the marked records and their record
// numbers written out, and text files read in, appending or keyed.
#include <QApplication>
#include <QDir>

#include "TFMDBSCOPE.h"
#include "TextTransfer.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

TextTransfer TFMDBSCOPE::Transfer() {
  TextTransfer t(Scope);
  t.Columns = Grid2Fields;
  // Titles head the columns only when every field is written.
  if (Grid2Fields.isEmpty() && titlesShown_) t.Headings = Descriptions.Titles(Scope.FieldNames());
  return t;
}

void TFMDBSCOPE::bindTextTransfers() {
  auto transfer = [this] { return Transfer(); };
  // The override cursor lasts as long as the returned guard lives, so it is restored on an
  // exception too. Callers must keep the guard in a named variable; a discarded result would
  // restore the cursor at once.
  auto busy = [] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return ds::ScopeExit([] { QApplication::restoreOverrideCursor(); });
  };
  Bind(QStringLiteral("A_TEXTOUT"), [this, transfer, busy] {
    // Built when the action runs, not when it is bound, so the columns and headings are those of
    // the grid at that moment.
    TextTransfer t = transfer();
    const QString path = t.FileIn(Scope.TextFolder());
    const auto cursor = busy();
    t.Export(path);
    AddLog(QStringLiteral("文字檔轉出完成。") + QDir::toNativeSeparators(path), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_RECNOTXT"), [this, transfer, busy] {
    if (!Ask(QStringLiteral("是否確定?"))) return;
    TextTransfer t = transfer();
    const QString path = t.FileIn(Scope.TextFolder());
    const auto cursor = busy();
    t.ExportRecNos(path);
    AddLog(QStringLiteral("文字檔轉出完成。(RECNO OUT)") + QDir::toNativeSeparators(path),
           ScopeLog::Navy);
  });
  // Both import actions share this body; keyed chooses the index check, the matching and the form
  // of the report.
  auto import = [this, transfer, busy](bool keyed) {
    // The index is asked for before the file.
    if (keyed && Scope.SelectedEntry() < 0) {
      AddLog(QStringLiteral("索引檔尚未選取！"), ScopeLog::Red);
      return;
    }
    const QString path =
        Services.ChooseFile(QStringLiteral("Text Files (*.TXT *.txt)"), QDir::currentPath());
    if (path.isEmpty()) return;
    TextImportCount count;
    auto report = [&] {
      if (keyed)
        AddLog(QStringLiteral("TXT匯入共加入%1筆！ 更新%2筆").arg(count.added).arg(count.updated),
               ScopeLog::Navy);
      else
        Services.Message(QStringLiteral("共加入%1筆！").arg(count.added));
    };
    {
      // The inner block ends before the normal report, so the message box comes up with the wait
      // cursor already gone.
      const auto cursor = busy();
      try {
        transfer().Import(path, keyed, count);
      } catch (...) {
        // Import fills count by reference while it runs, so records posted before a failure are
        // reported before the error goes on.
        report();
        throw;
      }
    }
    report();
    refreshCount(true);
  };
  Bind(QStringLiteral("A_TEXTIN"), [import] { import(false); });
  Bind(QStringLiteral("A_TEXTIN2"), [import] { import(true); });
}

}  // namespace dbscope
