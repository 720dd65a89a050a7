#pragma once
// The picture of qor_ext in its windows' title bars and the task bar.
#include <QIcon>

namespace office {

QIcon ProgramIcon();

}  // namespace office
