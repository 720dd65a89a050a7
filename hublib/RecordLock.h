#pragma once
#include <cstdint>

#include "compat/Data4.h"

namespace hub {

// Locks and appends that wait while another program holds the lock: one
// engine attempt every 200 ms until it is granted, until the host reports a
// cancel request, or until the engine answers anything but "locked". The
// engine's lock attempts are put back on every way out. 0 or -1.

// Appends a blank record under the append lock; -1 when the lock or the
// append fails.
int add_rec1(Code4* cb, DATA4* data, const char* file, std::uint32_t line);
// Locks a record; -1 at once for a record number of 0 or less.
int rec_lock1(Code4* cb, DATA4* data, long recno, const char* file, std::uint32_t line);
// Locks the whole table.
int fil_lock1(Code4* cb, DATA4* data, const char* file, std::uint32_t line);
// Releases every lock of every table of the engine object.
void unlock_all2(Code4* cb);

}  // namespace hub
