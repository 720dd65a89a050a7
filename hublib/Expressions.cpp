/*
 * Evaluates expression texts against a table in two ways. One keeps a current expression in the
 * global expr, parsed once by e0parse2() and evaluated by each e0string() call; the other parses,
 * evaluates and frees within a single call.
 */
#include "hublib/Expressions.h"

#include <cstring>

#include "hublib/Globals.h"
#include "xbase/CodePage.h"

namespace hub {

EXPR4* expr = nullptr;
const char* result = nullptr;

namespace {

// Parses, evaluates and frees; the value's bytes.
std::string evaluate(DATA4* data, const char* text) {
  EXPR4* e = expr4parse(data, text);
  if (!e) return {};
  char* value = nullptr;
  const int len = expr4vary(e, &value);
  // The bytes are copied before expr4free, so the result does not depend on memory of the freed
  // expression.
  std::string out = len > 0 && value ? std::string(value, static_cast<std::size_t>(len)) : "";
  expr4free(e);
  return out;
}

std::string cut(const std::string& s, std::size_t n) {
  return s.substr(0, xb::codepage::safePrefixLength(s, n));
}

}  // namespace

void clearLibraryExpression() {
  expr = nullptr;
  result = nullptr;
}

void e0parse2(DATA4* data, const char* text) {
  if (expr) expr4free(expr);
  expr = expr4parseLow(data, text);
  result = nullptr;
}

const char* e0string() {
  if (!expr) return "";
  char* value = nullptr;
  // On failure result keeps the pointer from the last successful evaluation.
  if (expr4vary(expr, &value) < 0 || !value) return "";
  result = value;
  return result;
}

std::string e0eval2(DATA4* data, const char* text) {
  std::string value = evaluate(data, text);
  if (value.size() >= 80) {
    reportCheck("P0old", __LINE__, "lens >= 80");
    value = cut(value, 79);
  }
  return value;
}

const char* FdEval::eval(DATA4* data, const char* text) {
  // One byte stays free for the terminator. The returned pointer is the object's own buffer, which
  // the next eval() overwrites.
  const std::string value = cut(evaluate(data, text), sizeof buf_ - 1);
  std::memcpy(buf_, value.data(), value.size());
  buf_[value.size()] = '\0';
  return buf_;
}

}  // namespace hub
