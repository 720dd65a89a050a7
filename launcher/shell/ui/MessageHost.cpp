/*
 * Answers the message calls of the hub library with Qt boxes that are modal over the active
 * window. Texts come in the program's code page and are converted to Unicode first, while the
 * button captions are UTF-8 literals. The button pressed is translated back into the id the caller
 * expects, so callers see nothing of Qt.
 */
#include "launcher/shell/ui/MessageHost.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>

#include "hublib/Environment.h"
#include "xbase/CodePage.h"

namespace launcher {

namespace {

QString fromLocal(const std::string& text) {
  // White space at both ends is cut off after the conversion.
  return QString::fromStdString(xb::codepage::toUtf8(text, hub::codePage())).trimmed();
}

QMessageBox::Icon iconOf(hub::BoxIcon icon) {
  switch (icon) {
    case hub::BoxIcon::Information:
      return QMessageBox::Information;
    case hub::BoxIcon::Question:
      return QMessageBox::Question;
    case hub::BoxIcon::Stop:
      return QMessageBox::Critical;
    default:
      return QMessageBox::Warning;
  }
}

}  // namespace

int MessageHost::messageBox(const std::string& text, hub::BoxIcon icon, hub::BoxButtons buttons,
                            int defaultButton) {
  QMessageBox box(iconOf(icon), QApplication::applicationDisplayName(), fromLocal(text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  struct Choice {
    QMessageBox::StandardButton button;
    const char* caption;
    int id;
  };
  // Kept in display order; the last entry also serves as the answer to Escape and as the fallback.
  std::vector<Choice> choices;
  switch (buttons) {
    case hub::BoxButtons::YesNoCancel:
      choices = {{QMessageBox::Yes, "是(&Y)", hub::kIdYes},
                 {QMessageBox::No, "否(&N)", hub::kIdNo},
                 {QMessageBox::Cancel, "取消", hub::kIdCancel}};
      break;
    case hub::BoxButtons::YesNo:
      choices = {{QMessageBox::Yes, "是(&Y)", hub::kIdYes},
                 {QMessageBox::No, "否(&N)", hub::kIdNo}};
      break;
    default:
      choices = {{QMessageBox::Ok, "確定", hub::kIdOk}};
  }
  for (std::size_t i = 0; i < choices.size(); ++i) {
    QPushButton* b = box.addButton(choices[i].button);
    b->setText(QString::fromUtf8(choices[i].caption));
    // The default button is counted from 1: with Yes and No, 2 selects No. A number that matches
    // no entry leaves the choice to Qt.
    if (static_cast<int>(i) + 1 == defaultButton) box.setDefaultButton(choices[i].button);
  }
  // Escape thus means Cancel with three buttons, No with two and OK with one.
  box.setEscapeButton(choices.back().button);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const auto& c : choices)
    if (c.button == pressed) return c.id;
  return choices.back().id;
}

void MessageHost::endProgram(const std::string& text) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                        fromLocal(text));
  // exit() does not unwind the stack: destructors of local objects in the callers do not run,
  // those of static objects do.
  std::exit(3);
}

void MessageHost::bell() {
  QApplication::beep();
}

}  // namespace launcher
