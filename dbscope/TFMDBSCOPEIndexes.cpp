// The index-file actions of the window: a new .IDX made and attached, an
// index file attached, or put in the place of the ones shown; the work is
// TableMaintenance's and ScopeTable's.
#include <QApplication>
#include <QDir>

#include "MaintenanceDialogs.h"
#include "TFMDBSCOPE.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

namespace {
const QString kIndexFiles = QStringLiteral("Index Files (*.CDX *.IDX *.cdx *.idx)");
}  // namespace

void TFMDBSCOPE::showTag(const QString& tag) {
  const QStringList& tags = Scope.TagNames();
  for (int i = 0; i < tags.size(); ++i) {
    if (tags[i].compare(tag, Qt::CaseInsensitive) != 0) continue;
    ComboBox2->blockSignals(true);
    ComboBox2->setCurrentIndex(i);
    ComboBox2->blockSignals(false);
    ComboBox2Change(tags[i]);
    return;
  }
}

void TFMDBSCOPE::bindIndexFiles() {
  Bind(QStringLiteral("A_CREIDX"), [this] {
    TDBSCOPE4 dialog(this);
    dialog.Message = Services.Message;
    QString made;
    dialog.Create = [this, &made](TDBSCOPE4& d) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      ds::ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
      const QString file = TableMaintenance::IndexFilePath(Scope.Folder(), d.Edit1->text());
      // A client's index files are the server's: the file must be there.
      if (!Scope.Client().CreatesIndexFiles())
        Scope.AttachIndexFile(file);
      else
        Maintenance.CreateIndexFile({d.Edit1->text(), d.Edit2->text(), d.Edit3->text(),
                                     d.CheckBox1->isChecked(), d.CheckBox2->isChecked()});
      made = QFileInfo(file).completeBaseName();
    };
    if (Services.Exec(dialog) != QDialog::Accepted || made.isEmpty()) return;
    showTag(made);
    AddLog(QStringLiteral("開索引檔完成！"), ScopeLog::Navy);
  });
  Bind(QStringLiteral("A_ADD_INDEX"), [this] {
    if (Scope.Client().TypesIndexFileName()) {
      TDBSCOPE9 ask(this);
      if (Services.Exec(ask) != QDialog::Accepted) return;
      const QString file = TableMaintenance::IndexFilePath(Scope.Folder(), ask.Edit1->text());
      Scope.AttachIndexFile(file);
      showTag(QFileInfo(file).completeBaseName());
      return;
    }
    const QString file = Services.ChooseFile(kIndexFiles, QDir::currentPath());
    if (!file.isEmpty()) Scope.AttachIndexFile(file);
  });
  Bind(QStringLiteral("A_CHG_INDEX"), [this] {
    const QString file = Services.ChooseFile(kIndexFiles, QDir::currentPath());
    if (!file.isEmpty()) Scope.ReplaceIndexFiles(file);
  });
}

}  // namespace dbscope
