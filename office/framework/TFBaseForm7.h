#pragma once
// The record window: one record of a master table shown in data controls,
// browsed, added, queried, modified and deleted through a client dataset.
// A mode decides which actions show and which controls may be typed in;
// the controls are classified by name, label colour, colour and tag when
// the window is made (FormCreate).
//
// A derived window sets cb4Master's table and index, declares its fields,
// builds its controls on ClientArea, and then calls FormCreate.
#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "clientdataset/ClientDataSet.h"
#include "clientdataset/DataSetProvider.h"
#include "data/TCB4Table.h"
#include "data/TDMAIN.h"
#include "dataset/DataSource.h"
#include "framework/FieldSettings.h"
#include "framework/TFBaseForm3.h"
#include "framework/WindowQuestion.h"
#include "widgets/ActionList.h"
#include "widgets/DBEdit.h"
#include "widgets/ErrorRouter.h"
#include "widgets/KeyDispatcher.h"
#include "widgets/StatusLine.h"
#include "widgets/StatusLineView.h"

namespace grid {
class DataGrid;
}

namespace framework {

// What the window takes from outside, so that tests control it.
struct RecordWindowServices {
  std::function<qint64()> clock;  // milliseconds; the Enter rule measures with it
  YesNoQuestion question = askYesNo;
  std::function<void()> beep;  // the status line's beep
  bool codePage936 = false;    // the texts in simplified characters
  data::LockWait lockWait;     // how long a refused record lock is tried again
  // The data module's counters (TDMAIN::NextSeqNo): name, day -> number.
  std::function<int(const QString& name, const QString& day)> nextSeqNo;
};

class TFBaseForm7 : public TFBaseForm3, public wdg::KeyHandler, public wdg::ErrorTarget {
  Q_OBJECT
  // The frame shows this menu in its menu bar while the window is active.
  Q_PROPERTY(QMenu* MergedMenu READ MergedMenu CONSTANT)
 public:
  enum : int { None = 0, Browse, Add, Query, Modify, Delete, Copy, ChangeKey };

  explicit TFBaseForm7(RecordWindowServices services = {}, QWidget* parent = nullptr);
  ~TFBaseForm7() override;

  // Components.
  QWidget* MasterToolbar;
  QWidget* ClientArea;  // the window's own controls go here
  wdg::StatusLine StatusLines;
  wdg::StatusLineView* ListBox1;
  wdg::ActionList* ActionList1;
  wdg::ActionList* ActionList2;
  wdg::Action *A_EXIT, *A_ADD, *A_INQ, *A_MOD, *A_DEL, *A_CPY, *A_CHG, *A_HED, *A_TAL, *A_UPK,
      *A_DNK, *A_PUK, *A_PDN, *A_LST, *A_WRT, *A_ELSINQ, *A_ADM, *A_PRN, *A_BROWSE, *A_REFRESH,
      *A_CLSTAT;
  wdg::Action *B_INSERT, *B_APPEND, *B_DELETE;
  QMenu* MainMenu1;  // "其他(&L)"
  QMenu* MergedMenu() const { return MainMenu1; }
  data::TCB4Table cb4Master, cb4View;
  ds::DataSource dsCb4Master, dsCb4View;
  cds::DataSetProvider proMaster;
  cds::ClientDataSet cdsMaster, cdsUpd;
  ds::DataSource dsMaster, dsUpd;

  // Declared fields of cdsMaster: display label and required flag, given
  // again to the fields each time the client dataset opens.
  void DeclareField(const QString& name, const QString& displayLabel, bool required = false);
  // The declared setting of a field, for its handlers.
  FieldSettings::Setting& FieldSetting(const QString& name) { return fieldSettings_[name]; }
  // The provider's key fields (default: the key edits' fields).
  QString ProviderKeyFields;
  // Another table component of the window (opened and listed in Tables).
  void AddTable(data::TCB4Table* table) { otherTables_.push_back(table); }

  void FormCreate();

  int Mode() const { return mode_; }
  void SetMode(int newMode);

  std::vector<data::TCB4Table*> Tables;
  std::vector<cds::ClientDataSet*> NestedDataSets;
  std::vector<QWidget*> EditControls;
  std::vector<wdg::DBEdit*> KeyEdits;
  std::vector<QWidget*> KeyButtons;
  QStringList LookupEditNames;
  ds::Bookmark MasterBookmark;
  QString LastStatusText;
  int DetailChangeCount = 0;
  qint64 LastEnterTime = -1;  // none yet

  // Hooks, in the order derived windows know them.
  virtual void ModeChanged(int previous);
  virtual void CollectTables();
  virtual void FocusFirstEdit();
  virtual void AssignNewKey() {}
  // What the key of a new record numbered by AssignNewKey shows until the
  // save; never stored, so never looked up.
  static QString NumberedAtSave() { return QStringLiteral("自動給號"); }
  virtual bool QueryByKey();
  virtual void PostPendingEdits();
  virtual void AfterSaveHook() {}
  virtual void SaveHook(bool beforeApply) { (void)beforeApply; }

  // Actions.
  void A_EXITExecute();
  void A_ADDExecute();
  void A_INQExecute();
  virtual void A_MODExecute();
  void A_DELExecute();
  void A_CPYExecute();
  void A_CHGExecute();
  void A_HEDExecute();
  void A_TALExecute();
  void A_UPKExecute();
  void A_DNKExecute();
  virtual void A_WRTExecute();
  virtual void A_PRNExecute() {}
  void A_REFRESHExecute();
  void A_CLSTATExecute();
  void B_INSERTExecute();
  void B_APPENDExecute();
  void B_DELETEExecute();
  virtual void ActionList1Update();

  // Dataset handlers.
  virtual void cdsMasterAfterInsert() {}
  virtual void cdsMasterBeforePost();
  virtual void cdsMasterBeforeDelete();
  virtual void cdsMasterAfterScroll() {}
  void proMasterBeforeGetRecords();
  void cb4ViewAfterScroll();
  virtual void BeforeApply();
  virtual void AfterApply();

  int PendingChangeCount();
  void ZeroNumericFields(ds::DataSet& dataSet);
  void CheckRequiredFields(ds::DataSet& dataSet);

  void ShowStatus(const QString& text, const QColor& color);
  void ShowError(const QString& text) override;
  // While a refused lock is tried again: that the program waits and that
  // Esc gives up (quiet, the final message follows it).
  void ShowLockWait();
  bool HandleKey(const QKeyEvent& key, bool execute) override;

  // The tool bar packed from the left: its visible controls in their order.
  void LayoutToolbar();

 protected:
  const RecordWindowServices& Services() const { return services_; }
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Closes the client datasets, details first. A window with nested
  // datasets of its own calls it in its destructor, before they go.
  void CloseDataSets();
  // Runs a handler; its error goes to the status line as the error hook shows it.
  void Guarded(const std::function<void()>& handler);
  // A text in the characters of the code page in force.
  QString Text(const char* big5Text, const char* gbText) const;
  // What a failed save or delete tells the user.
  QString FailureText(const std::exception& e) const;

 private:
  void buildActions();
  void wireDataSets();
  void classifyControls();
  void showActions();
  void lockControls();
  void unlockControls();
  void setKeyStates();
  void setColours();
  void checkRecord();
  void reopenMaster();
  void refreshBrowse();
  void closeNested();  // details first
  void cancelEdits();
  bool askAbandon();
  void saveEdits();
  void saveQuery();
  void applyWithLockWait();
  bool duplicateKey();
  QWidget* controlOfField(const ds::DataSet& dataSet, const QString& fieldName) const;
  QWidget* tabNeighbour(QWidget* from, bool next, bool sameParent) const;
  bool inGrid(QWidget* w) const;
  void keepFocusInWindow();
  // The first writable data grid at or above a control: the grid the row
  // actions work on.
  grid::DataGrid* rowGrid(QWidget* w) const;
  // That grid's rows for the focused control, its open cell editor closed.
  ds::DataSet* rowGridRows() const;
  bool moveFocusKey(const QKeyEvent& key, bool execute);

  RecordWindowServices services_;
  int mode_ = None;
  FieldSettings fieldSettings_;
  std::vector<data::TCB4Table*> otherTables_;
  QPointer<QWidget> lastUpdateFocus_;
};

// The status line of a record window.
void ShowStatus(TFBaseForm7& window, const QString& text, const QColor& color);

}  // namespace framework
