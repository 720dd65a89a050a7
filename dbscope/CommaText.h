#pragma once
// The comma text the tool puts on the clipboard and in its stored column
// choices: items joined by ","; an item holding a blank, a control
// character, a double quote or a comma is written in double quotes with
// every inner quote doubled. Reading skips blanks between items; an item in
// quotes runs to its closing quote, any other ends at the next blank or
// comma. Record copies ("NAME=value" items) and field choices both use it,
// also between instances of the tool and older copies of it.
#include <QString>
#include <QStringList>

namespace dbscope {

QString ToCommaText(const QStringList& items);
QStringList FromCommaText(const QString& text);

}  // namespace dbscope
