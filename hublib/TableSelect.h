#pragma once
#include <cstdint>

#include "compat/Data4.h"

namespace hub {

// The open table of that alias (any case) and its default tag; both null when
// no table has that alias.
void select1(Code4* cb, DATA4*& data, TAG4*& tag, const char* alias, const char* file,
             std::uint32_t line);
// The n-th open table (1 = the first opened) and its default tag. A position
// that no table holds is reported and gives null slots; without any open
// table the slots stay as they are.
void select1(Code4* cb, DATA4*& data, TAG4*& tag, int position, const char* file,
             std::uint32_t line);

// Selects the n-th tag of the default tag's index (0: natural order) and
// answers it; null when the table has no index.
TAG4* order1(DATA4* data, int n);
// Selects the tag of that name and answers it; a missing tag is reported and
// selects the natural order.
TAG4* order1(DATA4* data, const char* name);

// Position (1-based) of the open table of that alias, any case; -1 if none.
int get_are1(Code4* cb, const char* alias);
// Open files: every table, and one more for each table with an open index.
int cal_open2(Code4* cb);

}  // namespace hub
