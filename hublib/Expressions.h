#pragma once
#include <string>

#include "compat/Expr4.h"

namespace hub {

// The library's current expression and the text of its last value.
extern EXPR4* expr;
extern const char* result;

// Frees the current expression and parses the text against the table as the
// new one (null when the text is no expression).
void e0parse2(DATA4* data, const char* text);
// The value of the current expression for the current record ("" without one).
const char* e0string();
// Forgets the current expression (hub_init1).
void clearLibraryExpression();

// Parses, evaluates and frees: the value, at most 79 bytes (a longer one is
// reported and cut on a character boundary).
std::string e0eval2(DATA4* data, const char* text);

// An expression value kept in a buffer of its own (254 bytes at most).
class FdEval {
 public:
  const char* eval(DATA4* data, const char* text);
  const char* getStr() const { return buf_; }

 private:
  char buf_[255] = {};
};

}  // namespace hub
