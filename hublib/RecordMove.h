#pragma once
#include <cstdint>

#include "compat/Data4.h"

namespace hub {

// Positioning that passes over deleted records. Each stores the caller's
// source name and line first.

// First record of the current order that is not deleted; when all are, the
// last one (deleted), never the end of file.
void top1(DATA4* data, const char* file, std::uint32_t line);
// Last record that is not deleted; when all are, the beginning of file.
void bottom1(DATA4* data, const char* file, std::uint32_t line);
// That record, deleted or not.
void go1(DATA4* data, long recno, const char* file, std::uint32_t line);
// n records on, then on past deleted ones in the same direction. When the
// index fails on the way the user is asked whether to stop the program.
void skip1(Code4* cb, DATA4* data, long n, const char* file, std::uint32_t line);

// Seeks the key in the selected tag: 0 when the record reached begins with
// the key, 2 when it does not, 3 at the end of file, or the engine's negative
// error. An empty key goes to the top.
int seek1(DATA4* data, const char* key, const char* file, std::uint32_t line);
// seek1, and the end of file when the key is not found.
int rel_seek1(DATA4* data, const char* key, const char* file, std::uint32_t line);
// The step of a loop over the records whose key begins with the key: 1 on the
// next such record, 2 (at the end of file) when there is none.
int rel_skip2(Code4* cb, DATA4* data, const char* key);

// Stores the caller's position alone.
void do1(const char* file, std::uint32_t line);

}  // namespace hub
