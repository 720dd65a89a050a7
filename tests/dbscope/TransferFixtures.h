#pragma once
// What the export, import and record-copy tests share: a table with every
// kind of field the transfers tell apart, text outside Big5, and the stored
// bytes of a field read back with an engine of the test's own.
#include <string>

#include "SystemTables.h"
#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Field4.h"

namespace scopetest {

// U+2000B and U+20BB7 in UTF-8: in no Big5 table.
inline const char* const kOutsideBig5 = "\xF0\xA0\x80\x8B\xF0\xA0\xAE\xB7";

// Every kind of field the transfers tell apart, with a production index.
inline systables::TableSpec tranSpec(const char* name) {
  return {name,
          {{"CODE", 'C', 8, 0},
           {"NAME", 'C', 20, 0},
           {"QTY", 'N', 10, 2},
           {"CNT", 'I', 4, 0},
           {"DAY", 'D', 8, 0},
           {"OK", 'L', 1, 0},
           {"WIDE", 'W', 20, 0},
           {"NOTE", 'M', 10, 0}},
          {{"TRAN_CODE", "CODE", false, 0, 0},
           {"TRAN_NAME", "NAME", true, 0, 0},
           {"TRAN_QTY", "STR(QTY,10,2)", false, 0, 0}}};
}

// A field of a record as stored, untrimmed; a memo's text.
inline std::string storedBytes(const std::string& file, long recNo, const char* field) {
  CODE4* cb = code4initP();
  code4readOnly(cb, 1);
  std::string out = "<none>";
  if (DATA4* d = d4open(cb, file.c_str())) {
    if (d4go(d, recNo) == 0) {
      FIELD4* f = d4field(d, field);
      out = f4type(f) == 'M' ? std::string(f4memoStr(f)) : std::string(f4ptr(f), f4len(f));
    }
    d4close(d);
  }
  code4initUndo(cb);
  return out;
}

inline long storedCount(const std::string& file) {
  CODE4* cb = code4initP();
  code4readOnly(cb, 1);
  long n = -1;
  if (DATA4* d = d4open(cb, file.c_str())) {
    n = d4recCount(d);
    d4close(d);
  }
  code4initUndo(cb);
  return n;
}

}  // namespace scopetest
