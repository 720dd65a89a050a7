#pragma once
// The query-and-print list window: a condition panel at the top, the
// result grid in the middle and the status line at the bottom. A print
// window declares the fields of cdsTerm and cdsResult, puts its condition
// controls on Panel1 and the result's columns on DBGrid1, then calls
// FormCreate. "條件確定" runs its query into cdsResult; while the result
// has rows the conditions are locked (but those taken out of
// TermControls) and "預視列印" previews its layout; "重設條件" empties the
// result. The printer box chooses the program's printer.
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>
#include <vector>

#include "clientdataset/ClientDataSet.h"
#include "data/TCB4Table.h"
#include "dataset/DataSource.h"
#include "framework/FieldSettings.h"
#include "framework/ProgramPrinter.h"
#include "framework/TFBaseForm3.h"
#include "widgets/ActionList.h"
#include "widgets/ErrorRouter.h"
#include "widgets/StatusLine.h"
#include "widgets/StatusLineView.h"

namespace grid {
class DataGrid;
}

namespace framework {

// What a list window takes from outside, so that tests control it.
struct ListWindowServices {
  ProgramPrinter* printer = nullptr;  // the program's; required
  std::function<void()> beep;         // the status line's beep
  std::function<void(const QString&)> messageBox = wdg::ShowErrorBox;
  std::function<QDate()> today;  // the system's date when empty
};

class TFBaseForm5 : public TFBaseForm3, public wdg::ErrorTarget {
  Q_OBJECT
 public:
  explicit TFBaseForm5(ListWindowServices services, QWidget* parent = nullptr);
  ~TFBaseForm5() override;

  // Components.
  QWidget *Panel1, *Panel2;
  QPushButton *btnOK, *btnPRT, *btnREINQ, *btnCLOSE;
  QLabel *labResultCount, *labRCNT, *labCURPRINTER;
  QComboBox* ComboBoxPRT;
  grid::DataGrid* DBGrid1;
  wdg::StatusLine StatusLines;
  wdg::StatusLineView* ListBox1;
  wdg::ActionList* ActionList1;
  wdg::Action *A_PREVIEW, *A_REINQ;
  cds::ClientDataSet cdsTerm, cdsResult;
  ds::DataSource dsTerm, dsResult;

  // The window's tables, opened by FormCreate.
  void AddTable(data::TCB4Table* table) { tables_.push_back(table); }
  // Handlers of the conditions' and the result's fields (a display text
  // the grid and the edits show), given to the fields at every open: each
  // query and reset makes the result anew.
  FieldSettings::Setting& TermFieldSetting(const QString& name) { return termSettings_[name]; }
  FieldSettings::Setting& ResultFieldSetting(const QString& name) { return resultSettings_[name]; }

  std::vector<QWidget*> TermControls;
  QString LastStatusText;

  // Collects the condition controls, opens the tables (false, the window
  // closing, when one cannot be opened), creates the datasets and fills
  // the printer box.
  bool FormCreate();
  // The query; a print window runs this first, then its own.
  virtual void btnOKClick();
  // The preview of the chosen layout: the print window's own.
  virtual void A_PREVIEWExecute() {}
  void A_REINQExecute();
  // Empties the result; its grid follows (never while its controls are disabled).
  void EmptyResult();
  void btnCLOSEClick();
  void ComboBoxPRTChange(int index);
  // Button and lock states, and the result count.
  virtual void ActionList1Update();

  void ShowStatus(const QString& text, const QColor& color);
  void ShowError(const QString& text) override;

  ProgramPrinter& Printer() const { return *services_.printer; }
  QDate Today() const;

 protected:
  // The preview a print window's A_PREVIEWExecute runs: refused with
  // "請重按【條件確定】！" when the conditions changed since the query that
  // gave rows; else the layout is made under the wait cursor and previewed
  // on the program's printer. The conditions are open to editing again
  // afterwards, whatever happened.
  void PreviewLayout(const std::function<std::shared_ptr<rpt::Report>()>& makeLayout);
  // Runs a handler; its error goes to this window's status line in red.
  void Guarded(const std::function<void()>& handler);

 private:
  void collectTermControls();
  void lockTerms(bool locked);

  ListWindowServices services_;
  std::vector<data::TCB4Table*> tables_;
  FieldSettings termSettings_, resultSettings_;
};

// The row count as the count label shows it: "1,234".
QString FormatCount(int count);

}  // namespace framework
