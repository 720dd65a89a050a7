/*
 * Shows and edits system parameters through edits bound to dsMaster, with one value handled apart:
 * the backup folder. For that, edtButton1Click() asks folderPicker_ for a folder, starting from
 * the one startFolder() gives, and writes the choice to the field only after checking that it can
 * be stored whole. The picker comes in through the constructor, so a caller can replace the real
 * dialog.
 */
#include "forms/TSYS_MAST.h"

#include <QDir>
#include <QFileDialog>

#include "dataset/DataSetTypes.h"
#include "dataset/Field.h"
#include "forms/PanelEdits.h"
#include "widgets/StatusLine.h"
#include "xbase/CodePage.h"

namespace forms {

namespace {

const QColor kAqua{0, 255, 255};

}  // namespace

// The dialog gives an empty string on cancel, which edtButton1Click() takes as no choice.
QString PickFolder(QWidget* parent, const QString& startFolder) {
  return QFileDialog::getExistingDirectory(parent, QStringLiteral("選資料夾"), startFolder);
}

TSYS_MAST::TSYS_MAST(framework::RecordWindowServices services, FolderPicker folderPicker,
                     ime::InputMethodSwitcher* switcher, QWidget* parent)
    : TFBaseForm1(std::move(services), switcher, parent), folderPicker_(std::move(folderPicker)) {
  setObjectName(QStringLiteral("SYS_MAST"));
  setWindowTitle(QStringLiteral("系統參數設定"));
  cb4Master.SetTableName(QStringLiteral("SYS_MAST.dbf"));
  cb4Master.SetIndexName(QStringLiteral("SYS_MAST"));
  // No key edit here (nothing is added or queried): the provider finds the
  // record by its number.
  ProviderKeyFields = QStringLiteral("SEQ_NO");
  DeclareField(QStringLiteral("BAK_PATH"), QStringLiteral("備份路徑"));
  DeclareField(QStringLiteral("ELS_VER"), QStringLiteral("主版次"));
  DeclareField(QStringLiteral("CUS_STR"), QStringLiteral("寺廟名稱"));
  DeclareField(QStringLiteral("PRI_VER"), QStringLiteral("次版次"));
  DeclareField(QStringLiteral("PAGE_HDR"), QStringLiteral("報名單表頭"));
  DeclareField(QStringLiteral("PAGE_FTR"), QStringLiteral("報名單表尾"));
  DeclareField(QStringLiteral("QOR_ADDR"), QStringLiteral("寄件地址"));
  for (wdg::Action* a : {A_ADD, A_INQ, A_DEL, A_HED, A_TAL, A_UPK, A_DNK}) a->Tag = 3;

  // The second size is kept at 1 or more in a narrow window: a width of 800 gives 658, while a
  // width of 100 would give -42 without the limit.
  Splitter1->setSizes({137, std::max(1, width() - 142)});
  DBGrid1->AddColumn(QStringLiteral("SEQ_NO"), QStringLiteral("序"), 40);

  PanelEdits panel(*Panel2, dsMaster);
  // Label and edit are references to the member pointers, which this fills in. The label sits 4
  // pixels below the edit's top to line up with its text: a top of 16 puts it at 20.
  const auto row = [&](wdg::Label*& label, const char* labelName, const char* text, int top,
                       wdg::DBEdit*& edit, const char* editName, const char* field, int width) {
    label = panel.Label(QString::fromLatin1(labelName), QString::fromUtf8(text), {12, top + 4});
    edit =
        panel.Edit(QString::fromLatin1(editName), QString::fromLatin1(field), {92, top, width, 21});
    label->SetFocusControl(edit);
  };
  row(Label1, "Label1", "備份路徑", 16, DBEdit1, "DBEdit1", "BAK_PATH", 394);
  // Label and edit numbers do not run in step: Label2 goes with DBEdit4 and Label3 with DBEdit2.
  row(Label2, "Label2", "寺廟名稱", 46, DBEdit4, "DBEdit4", "CUS_STR", 281);
  row(Label3, "Label3", "主版次", 76, DBEdit2, "DBEdit2", "ELS_VER", 69);
  // This pair shares the line of Label3 (edit at 76, label at 80). It is placed by hand because
  // row() has fixed left positions.
  Label4 = panel.Label(QStringLiteral("Label4"), QStringLiteral("次版次"), {180, 80});
  DBEdit5 = panel.Edit(QStringLiteral("DBEdit5"), QStringLiteral("PRI_VER"), {240, 76, 69, 21});
  Label4->SetFocusControl(DBEdit5);
  row(Label5, "Label5", "報名單表頭", 106, DBEdit6, "DBEdit6", "PAGE_HDR", 394);
  row(Label6, "Label6", "報名單表尾", 136, DBEdit7, "DBEdit7", "PAGE_FTR", 394);
  row(Label7, "Label7", "寄件地址", 166, DBEdit8, "DBEdit8", "QOR_ADDR", 443);
  // Shown only: aqua edits are read-only in every mode.
  for (wdg::DBEdit* e : {DBEdit1, DBEdit4, DBEdit2, DBEdit5}) e->SetColor(kAqua);

  edtButton1 = new QPushButton(QStringLiteral("選資料夾"), Panel2);
  edtButton1->setObjectName(QStringLiteral("edtButton1"));
  edtButton1->setGeometry(490, 15, 70, 23);
  QFont buttonFont(QStringLiteral("新細明體"));
  buttonFont.setPixelSize(13);
  edtButton1->setFont(buttonFont);
  // No Guarded() is needed around this call, as edtButton1Click() does its work inside one.
  connect(edtButton1, &QPushButton::clicked, this, [this] { edtButton1Click(); });

  FormCreate();
}

QString TSYS_MAST::startFolder(const QString& stored) {
  // The stored folder when it is there, else the data directory: never
  // wherever the program happened to be started.
  if (!stored.isEmpty() && QDir(stored).exists()) return stored;
  const QString dataDir = cb4Master.GetDatabase().TablePath();
  return dataDir.isEmpty() ? QDir::currentPath() : dataDir;
}

void TSYS_MAST::edtButton1Click() {
  Guarded([this] {
    ds::Field& path = cdsMaster.FieldByName(QStringLiteral("BAK_PATH"));
    // Text in a DBF field is padded with blanks, which are no part of the folder's name, so they
    // are trimmed off before the folder is looked for.
    const QString chosen = folderPicker_(this, startFolder(path.AsString().trimmed()));
    if (chosen.isEmpty()) return;
    // A folder cut to the field, or with a character the code page cannot
    // hold, would name another folder: the backup would go astray.
    const std::string bytes = xb::codepage::fromUtf16(chosen.toStdU16String(), cdsMaster.CodePage);
    const QString label = QStringLiteral("【") + path.DisplayName() + QStringLiteral("】");
    // The field's size is compared with bytes in the code page, not characters. In a double-byte
    // code page, "C:\備份" has 5 characters but takes 7 bytes.
    if (static_cast<int>(bytes.size()) > path.Size()) {
      ShowStatus(label + Text(" 過長,最多%1位元組!", " 过长,最多%1位元组!").arg(path.Size()),
                 wdg::kStatusRed);
      return;
    }
    // A character the code page lacks does not survive the way there and back, so any difference
    // from the chosen path shows a loss.
    if (QString::fromStdU16String(xb::codepage::toUtf16(bytes, cdsMaster.CodePage)) != chosen) {
      ShowStatus(label + Text(" 含有無法存入的字!", " 含有无法存入的字!"), wdg::kStatusRed);
      return;
    }
    // Edit mode starts only after the checks, so a cancelled or refused choice leaves the record
    // and its state alone. The new path is not posted here.
    if (!ds::isEditMode(cdsMaster.State())) cdsMaster.Edit();
    path.SetAsString(chosen);
  });
}

}  // namespace forms
