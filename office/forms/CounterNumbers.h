#pragma once
// Record numbers from the data module's counters: a prefix and the
// counter's number in a fixed count of digits, drawn again while the table
// already holds it (records stored without the counter). The counter is
// raised under its lock, so two programs never draw one number; a number
// drawn for a save that then fails is not drawn again.
#include <QString>
#include <functional>

#include "dataset/Field.h"

namespace forms {

// Raises `full` when the counter has passed what the digits can hold:
// the number would no longer fit its field, and every try would fail.
QString NextCounterNumber(const QString& prefix, int digits, const std::function<int()>& next,
                          const std::function<bool(const QString&)>& taken, const char* full);

// A registration's number: the registration day in the ROC form
// (yyymmdd) and the day's counter in four digits, at most 9999 a day.
QString NextRegistrationNumber(const QString& rocDay, const std::function<int()>& next,
                               const std::function<bool(const QString&)>& taken);

// The number of a new detail row: the rows' largest number (none: 0) + 1.
QString NextRowNumber(const ds::FieldValue& largest, int digits = 2);

}  // namespace forms
