// The record-copy actions of the window: the copy source written over the
// current record, a record through the clipboard, and another table file
// read in, appending or keyed.
#include <QApplication>
#include <QClipboard>
#include <QDir>

#include "TFMDBSCOPE.h"
#include "TableImport.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

void TFMDBSCOPE::bindRecordCopies() {
  Bind(QStringLiteral("A_SETSOURCE"), [this] {
    if (!Copies.SetSource()) AddLog(QStringLiteral("請指定已存在資料！"), ScopeLog::Red);
  });
  Bind(QStringLiteral("A_PASTTRG"), [this] { Copies.OverwriteCurrent(); });
  Bind(QStringLiteral("A_COPY"), [this] {
    QGuiApplication::clipboard()->setText(Copies.RecordText());
    AddLog(QStringLiteral("資料結構已複製至剪貼板！"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_PASTE"), [this] {
    Copies.Paste(QGuiApplication::clipboard()->text());
    AddLog(QStringLiteral("已將剪貼板資料貼至本筆資料！"), ScopeLog::Navy);
  });
  auto import = [this](bool keyed) {
    // The index is asked for before the file.
    if (keyed && Scope.SelectedEntry() < 0) {
      AddLog(QStringLiteral("索引檔尚未選取！"), ScopeLog::Red);
      return;
    }
    const QString path =
        Services.ChooseFile(QStringLiteral("Text Files (*.DBF *.dbf)"), QDir::currentPath());
    if (path.isEmpty()) return;
    TextImportCount count;
    {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      const ds::ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
      const ds::ScopeExit counted([this] { refreshCount(true); });
      TableImport(Scope).Import(path, keyed, count);
    }
    QString done = QStringLiteral("DBF匯入共加入%1筆！").arg(count.added);
    if (keyed) done += QStringLiteral(" 更新%1筆").arg(count.updated);
    AddLog(done, ScopeLog::Navy);
  };
  Bind(QStringLiteral("A_DBFIN"), [import] { import(false); });
  Bind(QStringLiteral("A_DBFIN2"), [import] { import(true); });
}

}  // namespace dbscope
