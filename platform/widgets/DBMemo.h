#pragma once
// A data memo: a plain text edit showing a memo or text field; the text goes
// back into the field when the memo is left or the record posts.
#include <QPlainTextEdit>

#include "widgets/FieldControl.h"

namespace wdg {

class DBMemo : public QPlainTextEdit, public FieldControl {
  Q_OBJECT
 public:
  explicit DBMemo(QWidget* parent = nullptr);

  DataControlKind ControlKind() const override { return DataControlKind::Memo; }
  bool ReadOnly() const override { return isReadOnly(); }
  void SetReadOnly(bool value) override { setReadOnly(value); }
  QColor Color() const override;
  void SetColor(const QColor& value) override;

  void StoreText();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void LoadField() override;
  void StoreField() override { StoreText(); }
  void edited();

  bool loading_ = false;
};

}  // namespace wdg
