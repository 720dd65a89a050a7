/*
 * Turns an exception into the users' wording and offers it to one place after another until one
 * takes it. Route drops silent errors first, then tries the active target, the fallback and the
 * message box. The three places are replaceable functions, and an empty one is passed over.
 */
#include "widgets/ErrorRouter.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include "clientdataset/ClientDataSetError.h"
#include "dataset/DatabaseError.h"

namespace wdg {

ErrorTarget::~ErrorTarget() = default;

namespace {

ErrorTarget* targetOf(QWidget* w) {
  // ErrorTarget is no QObject, so dynamic_cast finds it beside the widget class.
  for (; w != nullptr; w = w->parentWidget())
    if (auto* t = dynamic_cast<ErrorTarget*>(w)) return t;
  return nullptr;
}

}  // namespace

QString ErrorText(const std::exception& error) {
  const auto* c = dynamic_cast<const cds::ClientDataSetError*>(&error);
  if (c && c->ErrorCode() == cds::kKeyViolation) return QStringLiteral("鍵值重覆！");
  QString text = QString::fromUtf8(error.what());
  // Matching is case-sensitive: "Field 'X' must have a value" becomes "欄位 'X' 不可空白".
  text.replace(QStringLiteral("Field"), QStringLiteral("欄位"));
  text.replace(QStringLiteral("must have a value"), QStringLiteral("不可空白"));
  text.replace(QStringLiteral("value required"), QStringLiteral("不可空白"));
  return text;
}

bool IsSilent(const std::exception& error) {
  return dynamic_cast<const ds::AbortError*>(&error) != nullptr;
}

ErrorTarget* ActiveErrorTarget() {
  if (ErrorTarget* t = targetOf(QApplication::focusWidget())) return t;
  QWidget* window = QApplication::activeWindow();
  if (window == nullptr) return nullptr;
  if (ErrorTarget* t = targetOf(window)) return t;
  // Focus may be outside the record windows, in a tool bar for instance, so the active MDI child
  // is asked last.
  if (auto* mdi = window->findChild<QMdiArea*>())
    if (QMdiSubWindow* child = mdi->activeSubWindow()) return targetOf(child->widget());
  return nullptr;
}

void ShowErrorBox(const QString& text) {
  QMessageBox::critical(QApplication::activeWindow(), QString(), text, QMessageBox::Ok);
}

void ErrorRouter::Route(const std::exception& error) const {
  if (IsSilent(error)) return;
  const QString text = ErrorText(error);
  if (ErrorTarget* t = activeTarget ? activeTarget() : nullptr) {
    t->ShowError(text);
    return;
  }
  if (fallback && fallback(text)) return;
  if (messageBox) messageBox(text);
}

}  // namespace wdg
