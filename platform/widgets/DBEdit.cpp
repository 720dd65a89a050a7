#include "widgets/DBEdit.h"

#include <QFocusEvent>
#include <QValidator>

#include "dataset/DataSet.h"
#include "dataset/Field.h"
#include "widgets/ControlColor.h"

namespace wdg {

namespace {

// Refuses a change that would not fit the field: the keystroke goes, what
// was there stays (cutting the end instead would lose text the user did
// not touch).
class FieldWidthValidator : public QValidator {
 public:
  explicit FieldWidthValidator(DBEdit& edit) : QValidator(&edit), edit_(edit) {}
  State validate(QString& input, int&) const override {
    return edit_.Fits(input) ? Acceptable : Invalid;
  }

 private:
  DBEdit& edit_;
};

}  // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new FieldWidthValidator(*this));
  connect(this, &QLineEdit::textEdited, this, &DBEdit::edited);
}

bool DBEdit::Fits(const QString& text) {
  const ds::Field* f = link_.Field();
  if (f == nullptr || f->DataType() != ds::FieldType::String || f->Size() <= 0 || f->OnSetText)
    return true;
  return FitToBytes(text, f->Size(), f->dataSet()->CodePage).size() == text.size();
}

QColor DBEdit::Color() const {
  return ColorOf(*this, QPalette::Base);
}

void DBEdit::SetColor(const QColor& value) {
  SetColorOf(*this, QPalette::Base, value);
}

QString DBEdit::FitToBytes(const QString& text, int maxBytes, xb::CodePageId codePage) {
  int bytes = 0;
  qsizetype end = 0;
  while (end < text.size()) {
    const qsizetype step = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    const QString one = text.mid(end, step);
    bytes += static_cast<int>(xb::codepage::fromUtf16(one.toStdU16String(), codePage).size());
    if (bytes > maxBytes) break;
    end += step;
  }
  return text.left(end);
}

void DBEdit::LoadField() {
  const ds::Field* f = link_.Field();
  // What can be typed over shows as it is typed, what is shown as it reads.
  const bool editing = f && f->dataSet() &&
                       (ds::isEditMode(f->dataSet()->State()) || !isReadOnly()) &&
                       (!displayUnfocused_ || hasFocus());
  const QString shown = f ? (editing ? f->Text() : f->DisplayText()) : QString();
  // Setting a text lays it out again and forgets the undo history, the
  // modified flag and the input method's state. An edit out of focus that
  // shows exactly this text, untouched since it was set, has none of them
  // to lose: it only goes back to the start as below.
  if (hasFocus() || edited_ || shown != text() || isModified() || !inputMask().isEmpty()) {
    setText(shown);
    edited_ = false;
  }
  // A clerk in the edit types over the whole value; elsewhere its start shows.
  if (hasFocus() && inputMask().isEmpty())
    selectAll();
  else
    setCursorPosition(0);
  typed_ = false;
}

void DBEdit::edited(const QString& text) {
  edited_ = true;
  if (!link_.Edit()) {
    LoadField();  // the field cannot change now: show what it holds
    return;
  }
  if (!Fits(text)) {
    const ds::Field* f = link_.Field();
    const QString fitted = FitToBytes(text, f->Size(), f->dataSet()->CodePage);
    const int at = std::min(cursorPosition(), static_cast<int>(fitted.size()));
    setText(fitted);
    setCursorPosition(at);
  }
  typed_ = true;
}

void DBEdit::SetReadOnly(bool value) {
  const bool changed = value != isReadOnly();
  setReadOnly(value);
  // A field with texts of its own shows the other one now.
  const ds::Field* f = link_.Field();
  if (changed && !typed_ && f && f->OnGetText) LoadField();
}

void DBEdit::StoreText() {
  StoreTyped(text());
}

void DBEdit::SetDisplayUnfocused(bool value) {
  displayUnfocused_ = value;
  if (!typed_) LoadField();
}

void DBEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (displayUnfocused_ && !typed_) LoadField();
  // Moved here by the window (a new mode, a refused field): the value is
  // selected, as after Tab, so typing replaces it instead of going in front.
  if (event->reason() == Qt::OtherFocusReason && inputMask().isEmpty()) selectAll();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  try {
    StoreText();
  } catch (...) {
    // A value the field refuses (a wrong date, a number too long): the
    // text stays for correction and the error goes on to the user.
    selectAll();
    throw;
  }
  if (displayUnfocused_ && !typed_) LoadField();
}

}  // namespace wdg
