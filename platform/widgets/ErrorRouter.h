#pragma once
// The program's one error hook: an error that leaves any handler reaches the
// status line of the active record window, else the fallback (the main
// window's status line), else a message box. The text is the one users
// know: "鍵值重覆！" for a key violation, and the English words of the
// dataset layer put into Chinese.
#include <QString>
#include <exception>
#include <functional>

namespace wdg {

class ErrorTarget {
 public:
  virtual ~ErrorTarget();
  virtual void ShowError(const QString& text) = 0;
};

// The text shown for an error.
QString ErrorText(const std::exception& error);
// Whether an error is the silent one that stops an operation without a word.
bool IsSilent(const std::exception& error);

// The record window the user works in (nullptr when none): the one holding
// the focus, else the active child of the active window's MDI area.
ErrorTarget* ActiveErrorTarget();

// A message box with an error icon and one OK button.
void ShowErrorBox(const QString& text);

class ErrorRouter {
 public:
  std::function<ErrorTarget*()> activeTarget = ActiveErrorTarget;
  std::function<bool(const QString&)> fallback;  // false: not shown there
  std::function<void(const QString&)> messageBox = ShowErrorBox;

  void Route(const std::exception& error) const;
};

}  // namespace wdg
