/*
 * Holds the checks that type functions run on the arguments of a call, and the lookup of a
 * function by name. A failed check throws ParseError through fail(), so a type function can go on
 * without testing a result; constantNumber is the exception and answers false for an unsuitable
 * argument.
 */
#include "xbase/ExprFunctions.h"

#include <cmath>

#include "xbase/Codes.h"

namespace xb::expr {

const char* CallSignature::typeName(const ResultType& t) {
  switch (t.type) {
    case 'C':
      return t.wide ? "wide character" : "character";
    case 'N':
      return "numeric";
    case 'D':
      return "date";
    case 'L':
      return "logical";
    default:
      return "date-time";
  }
}

// position_ counts from 0, the message from 1.
void CallSignature::fail(int code, const std::string& text) const {
  throw ParseError{code, text + " at position " + std::to_string(position_ + 1)};
}

void CallSignature::expect(int i, char type, bool allowWide) const {
  const ResultType& t = arg(i);
  // Wide text has type 'C' too, so it is refused separately unless the caller allows it.
  if (t.type == type && (allowWide || !t.wide)) return;
  ResultType wanted;
  wanted.type = type;
  std::string text = name_ + "(): argument " + std::to_string(i + 1) + " must be " +
                     typeName(wanted) + ", not " + typeName(t);
  if (t.wide) text += " (STR() converts wide text)";
  fail(e4typeSub, text);
}

void CallSignature::expectSame(int a, int b) const {
  if (arg(a).type == arg(b).type && arg(a).wide == arg(b).wide) return;
  fail(e4typeSub, name_ + "(): arguments " + std::to_string(a + 1) + " and " +
                      std::to_string(b + 1) + " must be of one type, not " + typeName(arg(a)) +
                      " and " + typeName(arg(b)));
}

int CallSignature::constantInt(int i, int min, int max) const {
  expect(i, 'N');
  if (!isConstant(i))
    fail(e4notConstant, name_ + "(): argument " + std::to_string(i + 1) + " must be a constant");
  // Being constant, the argument can be evaluated now, with schema_ standing where a record would.
  const double v = args_[i]->eval(schema_).number;
  // Written as a negated range test so that a NaN fails too. The cast below then gets a whole
  // number within int range; 2.5 is refused.
  if (!(v >= min && v <= max) || v != std::floor(v))
    fail(e4lengthErr, name_ + "(): argument " + std::to_string(i + 1) +
                          " must be a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max));
  return static_cast<int>(v);
}

// Leaves value untouched when it answers false.
bool CallSignature::constantNumber(int i, double& value) const {
  if (type(i) != 'N' || !isConstant(i)) return false;
  value = args_[i]->eval(schema_).number;
  return true;
}

// Ignores the case of ASCII letters and answers null for an unknown name. The whole name must
// match, so an abbreviation is not found.
const FunctionSpec* findFunction(std::string_view name) {
  for (auto family : {textFunctions(), numberFunctions(), dateFunctions(), generalFunctions()}) {
    for (const FunctionSpec& f : family) {
      const std::string_view candidate(f.name);
      if (candidate.size() != name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; same && i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        same = c == candidate[i];
      }
      if (same) return &f;
    }
  }
  return nullptr;
}

}  // namespace xb::expr
