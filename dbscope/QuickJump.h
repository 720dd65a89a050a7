#pragma once
// The quick jump to a column: the field names of the grid sorted without
// regard to case; from the selected field's place, the next name that
// begins with the typed text, else the name where the text would sort when
// it begins so. Typing the same text again goes on to the next such name.
#include <QString>
#include <QStringList>

namespace dbscope {

// The target field name, or "" when there is none.
QString QuickJumpTarget(const QStringList& columns, const QString& selected, const QString& typed);

}  // namespace dbscope
