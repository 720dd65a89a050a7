#pragma once
// The record window with its tool buttons, and what the windows with a
// browse grid share: the grid on dsCb4View beside an edit panel, the grid
// usable only in browse mode, and the input method of the edit panel kept
// while the user goes to the grid and back.
#include <QSplitter>
#include <QToolButton>
#include <vector>

#include "framework/TFBaseForm7.h"
#include "grid/DataGrid.h"
#include "inputmethod/InputMethodSwitcher.h"

namespace framework {

class TFBaseForm0 : public TFBaseForm7 {
  Q_OBJECT
 public:
  // switcher: the input-method switcher of the edit panel; nullptr for the
  // program's own, found when it is first needed.
  explicit TFBaseForm0(RecordWindowServices services = {},
                       ime::InputMethodSwitcher* switcher = nullptr, QWidget* parent = nullptr);
  ~TFBaseForm0() override;

  // btnEXIT ... btnBROWSE, in design order.
  std::vector<QToolButton*> ToolButtons;

  void ModeChanged(int previous) override;

  void DBGrid1DblClick();
  // The focus leaves or enters the edit panel.
  void EditPanelExit();
  void EditPanelEnter();

 protected:
  // The left side with the browse grid, a splitter, and the edit panel.
  struct BrowseSide {
    QWidget* Panel1;
    grid::DataGrid* DBGrid1;
    QSplitter* Splitter1;
    QWidget* Panel2;
  };
  BrowseSide MakeBrowseSide(int gridPanelWidth);
  // The panel whose input method is remembered while the focus is elsewhere.
  void SetEditPanel(QWidget* panel);

 private:
  void makeToolButtons();
  bool inEditPanel(const QWidget* w) const;
  ime::InputMethodSwitcher& switcher();

  ime::InputMethodSwitcher* switcher_;
  grid::DataGrid* browseGrid_ = nullptr;
  QWidget* editPanel_ = nullptr;
  QMetaObject::Connection focusWatch_;
};

}  // namespace framework
