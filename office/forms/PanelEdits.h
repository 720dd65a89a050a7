#pragma once
// Labels and data edits placed on an edit panel where the window's design
// puts them.
#include <QColor>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <span>

#include "dataset/DataSetTypes.h"
#include "dataset/DataSource.h"
#include "widgets/DBEdit.h"
#include "widgets/Label.h"

namespace cds {
class ClientDataSet;
}

namespace forms {

class PanelEdits {
 public:
  PanelEdits(QWidget& panel, ds::DataSource& source) : panel_(panel), source_(source) {}

  wdg::Label* Label(const QString& name, const QString& text, const QPoint& at,
                    const QColor& fontColor = QColor(0, 0, 0));
  wdg::DBEdit* Edit(const QString& name, const QString& fieldName, const QRect& geometry);

  // An edit with its label.
  struct Place {
    const char* name;
    const char* field;
    const char* label;
    QPoint labelAt;
    QRect edit;
  };
  // Makes the edits in the order of the tab key, their labels named Label1,
  // Label2 ...: the key's label red, the required field's maroon. The edits
  // by field name.
  QMap<QString, wdg::DBEdit*> Places(std::span<const Place> places, const QString& keyField,
                                     const QString& requiredField);

 private:
  QWidget& panel_;
  ds::DataSource& source_;
};

// Adds a field to a list window's condition or result dataset.
void DeclareField(cds::ClientDataSet& dataSet, const char* name, int size,
                  ds::FieldType type = ds::FieldType::String);

}  // namespace forms
