#pragma once
// The parameters window "系統參數設定": the parameter record of SYS_MAST,
// browsed, modified and read again only. The backup folder is chosen with
// the folder picker, never typed; the versions and the organisation name
// are shown only.
#include <QPushButton>
#include <functional>

#include "framework/TFBaseForm1.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace forms {

// The folder picker: the chosen folder, or "" when the user cancelled.
using FolderPicker = std::function<QString(QWidget* parent, const QString& startFolder)>;
QString PickFolder(QWidget* parent, const QString& startFolder);

class TSYS_MAST : public framework::TFBaseForm1 {
  Q_OBJECT
 public:
  explicit TSYS_MAST(framework::RecordWindowServices services = {},
                     FolderPicker folderPicker = PickFolder,
                     ime::InputMethodSwitcher* switcher = nullptr, QWidget* parent = nullptr);

  wdg::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
  wdg::DBEdit *DBEdit1, *DBEdit2, *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8;
  QPushButton* edtButton1;  // "選資料夾"

  void edtButton1Click();

 private:
  QString startFolder(const QString& stored);
  FolderPicker folderPicker_;
};

}  // namespace forms
