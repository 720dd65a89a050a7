/*
 * Puts the parser and node tree behind one class. parse() stores the tree's root and turns parse
 * errors into a null result with text and code; the other methods forward to that root, which is
 * set in every Expression that parse() returns.
 */
#include "xbase/Expression.h"

#include "xbase/Codes.h"
#include "xbase/ExprError.h"
#include "xbase/ExprNode.h"
#include "xbase/ExprParser.h"

namespace xb {

// A null clock selects the system one. Only a pointer is kept, so a caller's clock must outlive
// the expression.
Expression::Expression(std::string_view source, CodePageId cp, const ExprClock* clock)
    : source_(source),
      context_(std::make_unique<expr::EvalContext>(
          expr::EvalContext{cp, clock ? clock : &systemExprClock()})) {}

// Defined here because the header only declares the node type. root_ is destroyed before context_,
// which its nodes refer to.
Expression::~Expression() = default;

std::unique_ptr<Expression> Expression::parse(std::string_view source, const RecordSource& schema,
                                              CodePageId cp, std::string& error, int& code,
                                              const ExprClock* clock, std::string_view alias) {
  // Uses new because the constructor is private and out of reach of std::make_unique.
  std::unique_ptr<Expression> e(new Expression(source, cp, clock));
  try {
    // The nodes get the context owned by e, so it lives as long as they do.
    e->root_ = expr::parseExpression(source, schema, *e->context_, alias);
  } catch (const expr::ParseError& failure) {
    error = failure.text;
    code = failure.code;
    return nullptr;
  } catch (const std::bad_alloc&) {
    error = "Out of memory while parsing the expression";
    code = e4memory;
    return nullptr;
  }
  error.clear();
  code = 0;
  return e;
}

Value Expression::evaluate(const RecordSource& record) const {
  // Copies the root's result, so the caller's value survives later evaluations.
  return root_->eval(record);
}

const Value& Expression::evaluateRef(const RecordSource& record) const {
  return root_->eval(record);
}

char Expression::type() const {
  return root_->type().type;
}
int Expression::length() const {
  return root_->type().length;
}
int Expression::decimals() const {
  return root_->type().decimals;
}
bool Expression::isWide() const {
  return root_->type().wide;
}
bool Expression::isConstant() const {
  return root_->isConstant();
}
bool Expression::fieldsRead(std::vector<int>& fields) const {
  return root_->fieldsRead(fields);
}
bool Expression::joinsFields(std::vector<int>& fields) const {
  return root_->joinsFields(fields);
}

}  // namespace xb
