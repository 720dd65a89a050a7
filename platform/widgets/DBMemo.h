#pragma once
// A data memo: a plain text edit showing a memo or text field; the text goes
// back into the field when the memo is left or the record posts.
#include <QPlainTextEdit>

#include "widgets/DataControl.h"
#include "widgets/FieldDataLink.h"

namespace wdg {

class DBMemo : public QPlainTextEdit, public DataControl {
  Q_OBJECT
 public:
  explicit DBMemo(QWidget* parent = nullptr);

  void SetDataSource(ds::DataSource* source);
  void SetDataField(const QString& fieldName);

  DataControlKind ControlKind() const override { return DataControlKind::Memo; }
  ds::DataSource* DataSource() const override { return link_.Source(); }
  ds::Field* DataField() const override { return link_.Field(); }
  bool ReadOnly() const override { return isReadOnly(); }
  void SetReadOnly(bool value) override { setReadOnly(value); }
  QColor Color() const override;
  void SetColor(const QColor& value) override;

  void StoreText();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void load();
  void edited();

  FieldDataLink link_;
  bool loading_ = false;
  bool modified_ = false;
};

}  // namespace wdg
