#pragma once
#include "xbase/ExprFunctions.h"

namespace xb::expr {

enum class BinaryOp {
  Add,
  Subtract,
  Multiply,
  Divide,
  Equal,       // =  non-exact for text
  ExactEqual,  // == exact for text
  NotEqual,    // <> # !=
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
  Contains,  // $
  And,
  Or,
};

enum class UnaryOp { Negate, Plus, Not };

// Type the operator over the signature's arguments (two, or one) and pick
// its evaluation routine; a type mismatch throws ParseError (e4typeSub).
void typeBinary(BinaryOp op, CallSignature& sig);
void typeUnary(UnaryOp op, CallSignature& sig);

// Text '+': the two sides' bytes joined.
void evalConcat(const CallNode& n, const RecordSource& r, Value& out);

}  // namespace xb::expr
