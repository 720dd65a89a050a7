#pragma once
// The record window with a browse grid on the left and the edit panel on
// the right (rituals, parameters, staff). A derived window lists the grid's
// columns and builds its edits on Panel2 before it calls FormCreate.
#include "framework/TFBaseForm0.h"

namespace framework {

class TFBaseForm1 : public TFBaseForm0 {
  Q_OBJECT
 public:
  explicit TFBaseForm1(RecordWindowServices services = {},
                       ime::InputMethodSwitcher* switcher = nullptr, QWidget* parent = nullptr);

  QWidget* Panel1;
  grid::DataGrid* DBGrid1;
  QSplitter* Splitter1;
  QWidget* Panel2;  // the edit panel
};

}  // namespace framework
