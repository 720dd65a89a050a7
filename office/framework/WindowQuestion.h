#pragma once
// The Yes/No questions the frame asks, replaceable so that tests answer them.
#include <QString>
#include <functional>

class QWidget;

namespace framework {

using YesNoQuestion = std::function<bool(QWidget* parent, const QString& text)>;

// A message box with Yes and No, No the default, titled with QuestionTitle.
bool askYesNo(QWidget* parent, const QString& text);
// The title of a question: the program's caption (the application's
// display name), else the title of the parent's top window.
QString QuestionTitle(QWidget* parent);

}  // namespace framework
