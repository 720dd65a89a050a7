#pragma once
// The Yes/No questions the frame asks, replaceable so that tests answer them.
#include <QString>
#include <functional>

class QWidget;

namespace framework {

using YesNoQuestion = std::function<bool(QWidget* parent, const QString& text)>;

// A message box with Yes and No, No the default.
bool askYesNo(QWidget* parent, const QString& text);

}  // namespace framework
