#pragma once
#include <initializer_list>

#include "compat/Data4.h"

namespace hub {

// Copies between two open tables by field name; fields that the target lacks
// are left out without an error. The caller locks first.

// Appends a copy of the source's current record to the target. Answers the
// engine's answer to the append (0, or negative when it failed).
int apd_rec2(Code4* cb, DATA4* target, DATA4* source);
// Overwrites the target's current record with the source's fields; the
// engine writes it when the target moves or is flushed.
void rep_rec2(Code4* cb, DATA4* target, DATA4* source);
// The same, leaving the named target fields as they are (exact names).
void rep_rec2(Code4* cb, DATA4* target, DATA4* source, std::initializer_list<const char*> keep);
// One field; a null target name means the field of the same name.
void rep_fid2(DATA4* target, DATA4* source, const char* sourceName, const char* targetName);

// Copies the source over the target text, no longer than the target is now,
// never ending inside a double-byte character.
void p0cpy(char* target, const char* source);

}  // namespace hub
