#include "forms/PanelEdits.h"

namespace forms {

wdg::Label* PanelEdits::Label(const QString& name, const QString& text, const QPoint& at,
                              const QColor& fontColor) {
  auto* label = new wdg::Label(text, &panel_);
  label->setObjectName(name);
  label->move(at);
  label->adjustSize();
  label->SetFontColor(fontColor);
  return label;
}

wdg::DBEdit* PanelEdits::Edit(const QString& name, const QString& fieldName,
                              const QRect& geometry) {
  auto* edit = new wdg::DBEdit(&panel_);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  edit->SetDataField(fieldName);
  edit->SetDataSource(&source_);
  return edit;
}

}  // namespace forms
