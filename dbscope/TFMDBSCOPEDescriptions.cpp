// The table and field descriptions of the window: the columns titled by
// them, and a table's descriptions exported to and imported from its own
// description file.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "TFMDBSCOPE.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

void TFMDBSCOPE::bindDescriptions() {
  auto busy = [] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return ds::ScopeExit([] { QApplication::restoreOverrideCursor(); });
  };
  Bind(QStringLiteral("A_INI_OUT"), [this, busy] {
    const QString path = ScopeDescriptions::TablePath(Scope.IniFolder(), Scope.FileName());
    {
      const auto cursor = busy();
      Descriptions.Export(path, Scope.BaseName(), Scope.FieldNames(), Scope.Table.CodePage);
    }
    AddLog(QStringLiteral("資料描述ini檔匯出完成。") + QDir::toNativeSeparators(path),
           ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_INI_INP"), [this] {
    const QString folder = Scope.IniFolder();
    const QString path = ScopeDescriptions::TablePath(folder, Scope.FileName());
    if (!QFileInfo::exists(path)) {
      AddLog(QDir::toNativeSeparators(path) + QStringLiteral("，檔案不存在。"), ScopeLog::Red);
      return;
    }
    Descriptions.Import(path, ScopeDescriptions::IniPath(folder), Scope.BaseName(),
                        Scope.FieldNames(), Scope.Table.CodePage);
    edtDESCRIPT->setText(Descriptions.description);
    ShowFieldInfo();  // the note of the selected field
    AddLog(QStringLiteral("資料描述ini檔匯入完成。") + QDir::toNativeSeparators(path),
           ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_CTITLE"), [this] {
    // The menu has turned the check already, F2 has not: the window's own
    // state decides.
    titlesShown_ = !titlesShown_;
    Actions.value(QStringLiteral("A_CTITLE"))->setChecked(titlesShown_);
    if (Descriptions.lines.isEmpty()) return;
    for (grid::DataGrid* grid : {DBGrid1, DBGrid2}) {
      const auto& columns = grid->Columns();
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString& field = columns[i].FieldName;
        if (!titlesShown_)
          grid->Model().SetColumnTitle(static_cast<int>(i), field);
        else if (!Descriptions.NoteOf(field).isEmpty())
          grid->Model().SetColumnTitle(static_cast<int>(i), Descriptions.TitleOf(field));
      }
    }
  });
}

}  // namespace dbscope
