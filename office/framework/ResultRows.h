#pragma once
// The rows a print window copies into its result, and reads back for a
// layout.
#include <functional>

namespace ds {
class DataSet;
}

namespace framework {

// Appends and posts a row of result holding every data field of source's
// current row that result also has by name: dates as dates, numbers as
// numbers, all else as text. Text goes over as Unicode, so a name in a wide
// field keeps characters that the code page has no code for. A row that
// cannot be posted is cancelled and its error raised.
void AppendMatchingRow(ds::DataSet& source, ds::DataSet& result);

// Calls visit on each row of result from the first, its controls quiet;
// the row shown before comes back afterwards.
void ForEachResultRow(ds::DataSet& result, const std::function<void()>& visit);

}  // namespace framework
