#pragma once
// Error texts, the error file and error reports of the old interface.
#include "compat/Code4.h"

// The engine's own text for a code; valid until the next call on cb.
const char* error4text(CODE4* cb, int code);
// Names the file that every error is appended to (created when missing);
// with overwrite it is emptied first. 0, or e4create when it cannot be written.
int error4file(CODE4* cb, const char* name, int overwrite);
// Reports an error as the engine does (pending code, error file, handler).
int error4(CODE4* cb, int code, long extra);
int error4describe(CODE4* cb, int code, long extra, const char* s1, const char* s2, const char* s3);
// Sets the pending code and answers the one before.
int error4set(CODE4* cb, int code);
int error4code(CODE4* cb);
