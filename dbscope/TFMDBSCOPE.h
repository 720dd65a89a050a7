#pragma once
// The tool's one window: a table chosen on the command line or by hand,
// its two grids (key columns on the left, the chosen fields on the right),
// the index lists, the memo of the selected field, the field information,
// the record-number slots, the quick-jump boxes and the log. The work lives
// in ScopeTable, ScopeSearch, KeyRange and ChangeStamps; this class lays
// out the controls and binds the actions of ScopeActions to handlers.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "ChangeStamps.h"
#include "InstanceLink.h"
#include "KeyRange.h"
#include "RecordCopy.h"
#include "ScopeActions.h"
#include "ScopeDescriptions.h"
#include "ScopeLog.h"
#include "ScopeSearch.h"
#include "ScopeServices.h"
#include "ScopeSettings.h"
#include "ScopeTable.h"
#include "TableMaintenance.h"
#include "TextTransfer.h"
#include "grid/DataGrid.h"
#include "widgets/DBMemo.h"

namespace dbscope {

class TFMDBSCOPE : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFMDBSCOPE(ScopeServices services = ScopeServices::Real(), QWidget* parent = nullptr);
  ~TFMDBSCOPE() override;

  ScopeServices Services;
  ScopeTable Scope;
  ScopeLog Log;
  ScopeSearch Search;
  KeyRange Range;
  ChangeStamps Stamps;
  ScopeSettings Settings;
  InstanceLink Instances;
  TableMaintenance Maintenance;
  RecordCopy Copies;

  // Controls (names as the tool's users know them).
  QLineEdit* Edit1;
  QPushButton* Button1;
  QLabel* labREC_N;
  QCheckBox *cbxINCDEL, *cbxRDONLY, *cbxHAD_TRA, *cbxMOD_TIME;
  QPushButton *btnCLOSE, *btnREOPEN;
  wdg::DBMemo* DBMemo1;
  QComboBox *ComboBox1, *ComboBox2;
  QLineEdit *Edit2, *edtDESCRIPT;
  QLabel* LabLOCK;
  std::array<QLineEdit*, 6> QuickEdits;  // 欄位速查1 to 6
  std::array<QLineEdit*, 3> Slots;       // A, B, C
  std::array<QPushButton*, 3> SlotButtons;
  grid::DataGrid *DBGrid1, *DBGrid2;
  QLabel *labDataSize, *labDataType, *labFieldName, *labFieldNo, *labSIZE, *labRecno, *labRSize;
  QLineEdit* edtTEXT;
  QListWidget* ListBox1;
  QMenu* W1;  // 視窗
  QMenu *PopupMenu1, *PopupMenu2;

  // The actions by name, and their handlers; an action runs only with one.
  QMap<QString, QAction*> Actions;
  QMap<QString, std::function<void()>> Handlers;
  void Bind(const QString& name, std::function<void()> handler);
  // Runs an action as a click would (also through F2 as the last action).
  void Run(const QString& name);
  void UpdateActions();
  // A yes/no question; true for yes.
  bool Ask(const QString& question);
  QString LastAction() const { return lastAction_; }

  // Column choices of the two grids (empty: every field).
  QStringList Grid1Fields, Grid2Fields;
  // DBSCOPE.INI's descriptions of the open table.
  ScopeDescriptions Descriptions;
  // 中文欄名: columns and export headings show the fields' titles.
  bool ColumnTitlesShown() const { return titlesShown_; }
  // A text export or import of the open table over the chosen columns.
  TextTransfer Transfer();
  int GotoRecNo = 0;

  // Opening and closing.
  void OpenPath(const QString& path);  // logs a failure
  void Button1Click();
  void CloseTable();
  void Reopen();

  // The log and the field information.
  void AddLog(const QString& text, const QColor& color) { Log.Add(text, color); }
  void ShowFieldInfo();
  QString SelectedField() const;
  void SelectField(const QString& name);
  QStringList Grid2Columns() const;

  // Browsing.
  void ComboBox1Change(int entry);
  void ComboBox2Change(const QString& tag);
  void SetGrid2Columns(const QStringList& names);
  void SetGrid1Columns(const QStringList& names);
  void QuickJump(int box);
  void SetSlot(int slot);
  void GoSlot(int slot);

  // The window menu of every instance, sorted by caption.
  void UpdateWindowMenu();
  std::function<void()> WindowMenuUpdated;  // for tests: the menu was rebuilt
  void WriteModTime();

 signals:
  void TableChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildActions();
  void bindBrowsing();
  void bindSearches();
  void bindRanges();
  void bindEditing();
  void bindInstances();
  void bindTextTransfers();
  void bindMaintenance();
  void bindBulkEdits();
  void bindIndexFiles();
  // Selects the tag of that name in the lists and shows its order.
  void showTag(const QString& tag);
  void bindRecordCopies();
  void bindDescriptions();
  void bindClipboard();
  // The column choice of the grid that has the focus (nullptr: neither).
  QStringList* focusedFieldChoice();
  void fileLockGone();
  void afterOpen();
  void beforeClose();
  void refreshCount(bool formatted);
  void refreshRecno();
  void refreshLog();
  bool rule(ActionRule r);
  bool guarded(const std::function<void()>& work);
  QStringList pruned(const QStringList& names) const;
  void checkModTime();

  QString lastAction_;
  QString seenModTime_;
  QTimer modTimeWatch_;
  bool quickJumping_ = false;
  bool titlesShown_ = false;
  QString clipExport_;  // what the last clipboard export put there
};

}  // namespace dbscope
