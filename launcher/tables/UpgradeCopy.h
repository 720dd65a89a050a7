#pragma once
#include <functional>
#include <string>
#include <vector>

#include "compat/Data4.h"
#include "xbase/CodePage.h"

namespace launcher {

struct CopyOutcome {
  long sourceCount = 0;
  long copied = 0;
  std::vector<std::string> losses;  // UTF-8, one line per changed value
  std::string error;                // UTF-8; empty when every record was copied
  bool ok() const { return error.empty() && copied == sourceCount; }
};

// Sets fields of the target record derived from the copied ones; false
// when the engine failed.
using RecordFill = std::function<bool()>;

// Copies every physical record of the source, deleted ones with their mark,
// into the target field by field and by name, converting between C, N and W
// through the code page, then lets fill (when given) complete the record.
// Values that do not survive the conversion (cut, not a number, a character
// the code page lacks) are listed; every engine call is checked and the
// first failure ends the copy.
CopyOutcome copyRecords(DATA4* source, DATA4* target, xb::CodePageId cp,
                        const RecordFill& fill = {});

}  // namespace launcher
