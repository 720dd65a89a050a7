#pragma once
// The small pictures of the record windows' tool buttons, drawn here so
// that no picture file has to travel with the program.
#include <QIcon>
#include <QString>

namespace framework {

// The picture of the tool button of an action ("A_ADD"); a plain frame for
// an action without a picture of its own.
QIcon ToolButtonPicture(const QString& actionName);

}  // namespace framework
