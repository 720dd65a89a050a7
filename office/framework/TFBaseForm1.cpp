/*
 * Builds a record window in two panes: MakeBrowseSide supplies the browse grid and splitter, and
 * the panel right of them becomes the edit panel.
 */
#include "framework/TFBaseForm1.h"

namespace framework {

TFBaseForm1::TFBaseForm1(RecordWindowServices services, ime::InputMethodSwitcher* switcher,
                         QWidget* parent)
    : TFBaseForm0(std::move(services), switcher, parent) {
  const BrowseSide side = MakeBrowseSide(225);
  Panel1 = side.Panel1;
  DBGrid1 = side.DBGrid1;
  Splitter1 = side.Splitter1;
  Panel2 = side.Panel2;
  SetEditPanel(Panel2);
}

}  // namespace framework
