#pragma once
// Fields of an open table (family f4) and the field descriptions of a new
// table. Values go to and come from the table's record buffer; the record is
// written when the table moves or is flushed.
#include <string>

#include "compat/Code4.h"
#include "compat/Str4.h"

// One field of a new table. A list ends with an entry whose name is null.
typedef struct {
  char* name;
  short type;  // type letter
  unsigned short len;
  unsigned short dec;
  unsigned short nulls;  // nonzero: the field may hold null
} FIELD4INFO;

struct FIELD4St {
  DATA4* data = nullptr;
  int index = 0;        // in the core table's field list
  std::string text;     // f4str's answer
  std::string memo;     // f4memoStr's answer
  std::u16string wide;  // f4strUnicode's answer
};
typedef struct FIELD4St FIELD4;

// Assignments convert to the field's type; text longer than the field is cut
// (never inside a double-byte character), a number too wide for the field is
// an error. Each answers 0 or a negative error.
int f4assign(FIELD4* field, const char* text);
int f4assignN(FIELD4* field, const char* text, unsigned len);
int f4assignField(FIELD4* to, const FIELD4* from);
int f4assignDouble(FIELD4* field, double value);
int f4assignLong(FIELD4* field, long value);
int f4assignInt(FIELD4* field, int value);
// e4null (-930) when the field may not hold null.
int f4assignNull(FIELD4* field);
// Wide text, for W fields (other fields get it in the table's code page).
int f4assignUnicode(FIELD4* field, const char16_t* text);
int f4memoAssignUnicode(FIELD4* field, const char16_t* text);
int f4blank(FIELD4* field);

// The field's text (C: its bytes with trailing blanks, N: as stored, D:
// "CCYYMMDD", L: "T" or "F", W: in the table's code page). Valid until the
// next call on this field.
const char* f4str(FIELD4* field);
const char16_t* f4strUnicode(FIELD4* field);
char* f4ptr(FIELD4* field);  // the field's bytes in the record buffer
unsigned long f4len(FIELD4* field);
const char* f4name(FIELD4* field);
int f4type(FIELD4* field);
int f4decimals(FIELD4* field);
int f4nullable(FIELD4* field);
int f4null(FIELD4* field);  // 1 when it holds null
double f4double(FIELD4* field);
long f4long(FIELD4* field);
int f4int(FIELD4* field);
int f4true(FIELD4* field);
int f4number(FIELD4* field);  // 1-based position

// Memo fields (the width for other fields, so callers may ask any field).
const char* f4memoStr(FIELD4* field);
const char* f4memoPtr(FIELD4* field);
// Negative when the memo cannot be read.
long f4memoLen(FIELD4* field);
int f4memoAssign(FIELD4* field, const char* text);
int f4memoAssignN(FIELD4* field, const char* text, unsigned len);

class Data4;

// A field in the class interface: a text of the width of the field, living in
// the record buffer.
class Field4 : public Str4 {
 public:
  Field4() = default;
  Field4(Data4& data, const char* name) { init(data, name); }
  Field4(Data4& data, int j) { init(data, j); }
  Field4(const Field4& o) : Str4(), field(o.field) {}
  Field4& operator=(const Field4& o) {
    field = o.field;
    return *this;
  }

  int init(Data4& data, const char* name);
  int init(Data4& data, int j);
  int isValid() const { return field != nullptr; }

  int assign(const char* text) { return f4assign(field, text); }
  int assign(const char* text, unsigned len) { return f4assignN(field, text, len); }
  int assignField(const Field4& from) { return f4assignField(field, from.field); }
  int assignDouble(double v) { return f4assignDouble(field, v); }
  int assignLong(long v) { return f4assignLong(field, v); }
  int assignNull() { return f4assignNull(field); }
  int blank() { return f4blank(field); }
  const char* name() { return f4name(field); }
  int type() { return f4type(field); }
  int isNull() { return f4null(field); }
  int number() { return f4number(field); }
  double getDouble() { return f4double(field); }
  const char* memoStr() { return f4memoStr(field); }
  long memoLen() { return f4memoLen(field); }
  int memoAssign(const char* text) { return f4memoAssign(field, text); }
  int memoAssign(const char* text, unsigned len) { return f4memoAssignN(field, text, len); }

  operator long() override { return f4long(field); }
  int changed() override;
  int decimals() override { return f4decimals(field); }
  unsigned long len() override { return f4len(field); }
  char* ptr() override { return f4ptr(field); }
  const char* str() override { return f4str(field); }

  FIELD4* field = nullptr;
};
