#include "hublib/RecordCopy.h"

#include <cstring>

#include "xbase/CodePage.h"

namespace hub {

namespace {

// Memo contents go as bytes with their length; other fields through the
// engine's assignment, which converts between types.
void copyField(FIELD4* to, FIELD4* from) {
  const int type = f4type(from);
  if (type == 'M' || type == 'G' || type == 'P')
    f4memoAssignN(to, f4memoPtr(from), f4memoLen(from));
  else
    f4assignField(to, from);
}

// Runs f(targetField, sourceField) for the source's fields from the last to
// the first that the target also has, with field-name errors off.
template <typename Copy>
void eachCommonField(Code4* cb, DATA4* target, DATA4* source, Copy copy) {
  const int errFieldName = cb->errFieldName;
  cb->errFieldName = 0;
  for (int j = d4numFields(source); j >= 1; --j) {
    FIELD4* from = d4fieldJ(source, j);
    if (FIELD4* to = d4field(target, f4name(from))) copy(to, from);
  }
  cb->errFieldName = errFieldName;
}

}  // namespace

int apd_rec2(Code4* cb, DATA4* target, DATA4* source) {
  d4appendStart(target, 0);
  d4blank(target);
  eachCommonField(cb, target, source, [](FIELD4* to, FIELD4* from) { f4assignField(to, from); });
  return d4append(target);
}

void rep_rec2(Code4* cb, DATA4* target, DATA4* source) {
  eachCommonField(cb, target, source, copyField);
}

void rep_rec2(Code4* cb, DATA4* target, DATA4* source, std::initializer_list<const char*> keep) {
  eachCommonField(cb, target, source, [&keep](FIELD4* to, FIELD4* from) {
    for (const char* name : keep)
      if (std::strcmp(f4name(to), name) == 0) return;
    copyField(to, from);
  });
}

void rep_fid2(DATA4* target, DATA4* source, const char* sourceName, const char* targetName) {
  FIELD4* from = d4field(source, sourceName);
  if (!from) return;
  FIELD4* to = d4field(target, targetName ? targetName : f4name(from));
  if (to) copyField(to, from);
}

void p0cpy(char* target, const char* source) {
  const std::size_t room = std::strlen(target);
  const std::size_t n = xb::codepage::safePrefixLength(source, room);
  std::memmove(target, source, n);
  target[n] = '\0';
}

}  // namespace hub
