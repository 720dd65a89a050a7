#pragma once
// Labels and data edits placed on an edit panel where the window's design
// puts them.
#include <QColor>
#include <QPoint>
#include <QRect>

#include "dataset/DataSource.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace forms {

class PanelEdits {
 public:
  PanelEdits(QWidget& panel, ds::DataSource& source) : panel_(panel), source_(source) {}

  wdg::Label* Label(const QString& name, const QString& text, const QPoint& at,
                    const QColor& fontColor = QColor(0, 0, 0));
  wdg::DBEdit* Edit(const QString& name, const QString& fieldName, const QRect& geometry);

 private:
  QWidget& panel_;
  ds::DataSource& source_;
};

}  // namespace forms
