#pragma once
#include <cstdint>
#include <string>

#include "compat/Data4.h"

namespace hub {

// Opens a table shared, after mending a wrong record count in its header, and
// puts it on its first record. ".dbf" is added to a name without any ".".
// 0, with the table and its default tag (null without an index) in the out
// slots; -1 when it cannot be opened (slots untouched, no message).
int net_use1(Code4* cb, DATA4*& data, TAG4*& tag, const char* name, const char* file,
             std::uint32_t line);

// Mends the record count of a data file's header from its length, under the
// engine's append lock taken with one attempt. 0 when the header is right, was
// mended, or the file cannot be opened; 1 when the count is wrong but the
// engine is read-only; another non-zero value when the file is too short to
// tell, the lock is refused (the header stays) or reading, writing or
// closing fails.
short checkDbfHeader(Code4& cb, const char* name);

// Opens a table so that no other program may write to it while it is open
// (others may read it). The name is used as given. 0, or -1 with a null slot.
int d0use_excl(Code4* cb, DATA4*& data, const char* name);

// The path of a table name on this system (backslashes become separators).
std::string get_dbfpath(const char* name);

}  // namespace hub
