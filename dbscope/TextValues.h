#pragma once
// The values of a text file's columns as their fields take them. Most
// columns of an export are plain: a number of digits with its point, a date
// of digits, or blanks. Such bytes give their value at once; SetAsString
// would make a text of them and read it back through the locale's number
// and date parsers, to the same value.
#include <string_view>

#include "dataset/Field.h"

namespace dbscope {

// Sets a number, integer or date field from plain bytes (blanks around
// "-123.45" or "2024-02-29" / "20240229", or blanks alone for no value);
// false, the field untouched, for any other bytes or field: the caller sets
// the field from their text.
bool SetPlainValue(ds::Field& field, std::string_view bytes);

}  // namespace dbscope
