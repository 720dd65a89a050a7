#pragma once
// Expressions parsed against an open table (family expr4).
#include <memory>
#include <string>

#include "compat/Code4.h"

namespace xb {
class Expression;
}

struct EXPR4St {
  DATA4* data = nullptr;
  std::unique_ptr<xb::Expression> expr;
  std::string result;  // the last value as text
  EXPR4St();
  ~EXPR4St();
};
typedef struct EXPR4St EXPR4;

// Null when the text is no valid expression: an error (e4... of the parser)
// when expression errors are on, else quiet with the code left pending.
EXPR4* expr4parse(DATA4* d, const char* text);
EXPR4* expr4parseLow(DATA4* d, const char* text);
void expr4free(EXPR4* e);

// Evaluates against the current record: result points to the value's text
// (C as bytes, N as text of expr4len characters, D as "CCYYMMDD", L as "T" or
// "F"); answers its length, or a negative error.
int expr4vary(EXPR4* e, char** result);
const char* expr4str(EXPR4* e);
double expr4double(EXPR4* e);
// 1 true, 0 false, negative when the expression is not logical.
int expr4true(EXPR4* e);
int expr4len(EXPR4* e);
// The result type letter: 'C', 'N', 'D', 'L', 'T'.
int expr4type(EXPR4* e);
const char* expr4source(EXPR4* e);
DATA4* expr4data(EXPR4* e);
