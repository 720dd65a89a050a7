/*
 * Builds labels and data-bound edits on one panel, with Places turning a table of positions into
 * label and edit pairs through Label and Edit. The panel is the Qt parent of them all and so owns
 * them; callers only borrow the pointers.
 */
#include "forms/PanelEdits.h"

#include "clientdataset/ClientDataSet.h"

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

QMap<QString, wdg::DBEdit*> PanelEdits::Places(std::span<const Place> places,
                                               const QString& keyField,
                                               const QString& requiredField) {
  QMap<QString, wdg::DBEdit*> edits;
  int n = 0;
  for (const Place& p : places) {
    const QString field = QString::fromLatin1(p.field);
    // The key is tested first, so a field that is both key and required gets the red label.
    const QColor color = field == keyField        ? QColor(255, 0, 0)
                         : field == requiredField ? QColor(128, 0, 0)
                                                  : QColor(0, 0, 0);
    auto* label =
        Label(QStringLiteral("Label%1").arg(++n), QString::fromUtf8(p.label), p.labelAt, color);
    auto* edit = Edit(QString::fromLatin1(p.name), field, p.edit);
    label->SetFocusControl(edit);
    // The map holds one edit per field: if a field is placed twice, both edits are made but only
    // the later one is returned.
    edits[field] = edit;
  }
  return edits;
}

void DeclareField(cds::ClientDataSet& dataSet, const char* name, int size, ds::FieldType type) {
  dataSet.GetFieldDefs().Add(QString::fromLatin1(name), type, size);
}

}  // namespace forms
