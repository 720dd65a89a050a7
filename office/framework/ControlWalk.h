#pragma once
// What the base windows need to know when they walk their controls: which
// widgets are controls of their own and which are containers of more.
class QWidget;

namespace framework {

// A control that holds no controls of the window's own (its children, such
// as a list's viewport or a combo box's line edit, are its inner parts).
bool isLeafControl(QWidget* w);
bool hasChildWidgets(QWidget* w);

}  // namespace framework
