#pragma once
// A data edit: a line edit showing the text of one field. What the user
// types goes back into the field when the edit is left or the record posts.
// A text field's width is counted in the bytes of the dataset's code page,
// and a text is never cut inside a double-byte character.
#include <QLineEdit>

#include "widgets/FieldControl.h"
#include "xbase/CodePage.h"

namespace wdg {

class DBEdit : public QLineEdit, public FieldControl {
  Q_OBJECT
 public:
  explicit DBEdit(QWidget* parent = nullptr);

  DataControlKind ControlKind() const override { return DataControlKind::Edit; }
  bool ReadOnly() const override { return isReadOnly(); }
  void SetReadOnly(bool value) override;
  QColor Color() const override;
  void SetColor(const QColor& value) override;

  // The longest head of text whose bytes in the code page fit maxBytes.
  static QString FitToBytes(const QString& text, int maxBytes, xb::CodePageId codePage);
  // Writes the typed text into the field (nothing when nothing was typed).
  void StoreText();
  // Whether a text fits the field (always for a field without a width, and
  // for one that reads its typed text itself: a date typed with slashes).
  bool Fits(const QString& text);
  // Shows the field's display text whenever the edit has no focus, also in
  // an editing mode (a code shown as the name it stands for).
  void SetDisplayUnfocused(bool value);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void LoadField() override;
  void StoreField() override { StoreText(); }
  void edited(const QString& text);

  bool displayUnfocused_ = false;
  // The user changed the text since LoadField last set it: it has an undo history.
  bool edited_ = false;
};

}  // namespace wdg
