/*
 * Evaluates field nodes, answers questions about a compiled tree by walking its arguments, and
 * fills result slots. The set functions are the shared way for evaluation routines to write a
 * slot: they change the members of one kind and leave the rest stale, so a reader must go by the
 * type. compareScalar() relies on both values having the kind it is given.
 */
#include "xbase/ExprNode.h"

#include <algorithm>

#include "xbase/Date.h"
#include "xbase/ExprOperators.h"

namespace xb::expr {

const Value& FieldNode::eval(const RecordSource& record) const {
  value_ = record.fieldValue(index_);
  // The parser typed this node from the field's descriptor; a value of
  // another kind (a damaged record, a source that disagrees) is read as
  // blank rather than handed to routines that expect the declared kind.
  const ResultType& t = type();
  // The enumerators of Value::Type have the type letters as their values, which makes this cast
  // comparable.
  if (static_cast<char>(value_.type) != t.type) {
    switch (t.type) {
      case 'C':
        value_.text.clear();
        setText(value_, t.wide);
        break;
      case 'N':
        setNumber(value_, 0);
        break;
      case 'D':
        setDate(value_, 0);
        break;
      case 'L':
        setLogical(value_, false);
        break;
      default:
        setDateTime(value_, 0, 0);
        break;
    }
  } else if (t.type == 'C') {
    value_.wide = t.wide;
  } else if (t.type == 'D' && value_.text.size() != 8) {
    // A date slot carries its eight-byte text as well as the day number; a source that gave only
    // the number gets the text filled in here.
    setDate(value_, value_.julian);
  }
  return value_;
}

bool FieldNode::joinsFields(std::vector<int>& fields) const {
  if (type().type != 'C' || type().wide) return false;
  fields.push_back(index_);
  return true;
}

bool CallNode::joinsFields(std::vector<int>& fields) const {
  // On false the list may already hold fields from the left side, so a caller must then discard
  // it.
  return fn_ == evalConcat && args_[0]->joinsFields(fields) && args_[1]->joinsFields(fields);
}

bool CallNode::isConstant() const {
  // Without this test a call with no arguments, such as RECNO(), would pass the loop and count as
  // constant.
  if (recordDependent_) return false;
  for (const NodePtr& a : args_)
    if (!a->isConstant()) return false;
  return true;
}

bool CallNode::fieldsRead(std::vector<int>& fields) const {
  if (readsClock_) return false;
  if (recordDependent_) fields.push_back(-1);
  for (const NodePtr& a : args_)
    if (!a->fieldsRead(fields)) return false;
  return true;
}

int CallNode::deepestArg() const {
  // A call without arguments gives 0, hence a depth of 1 like any leaf.
  int deepest = 0;
  for (const NodePtr& a : args_) deepest = std::max(deepest, a->depth());
  return deepest;
}

void setText(Value& out, bool wide) {
  out.type = Value::Type::Character;
  out.wide = wide;
}

void setNumber(Value& out, double number) {
  out.type = Value::Type::Numeric;
  out.number = number;
}

void setLogical(Value& out, bool truth) {
  out.type = Value::Type::Logical;
  out.truth = truth;
}

void setDate(Value& out, std::int32_t julian) {
  out.type = Value::Type::Date;
  out.text = date::textFromJulian(julian);  // eight bytes: no allocation
  // Text and day number must agree: when the day has no text form, the number becomes 0 as well.
  out.julian = out.text[0] == ' ' ? 0 : julian;
}

void setDateTime(Value& out, std::int32_t julian, std::int32_t millis) {
  out.type = Value::Type::DateTime;
  out.julian = julian;
  out.millis = millis;
}

int compareScalar(const Value& a, const Value& b, char type) {
  // Values that are neither less nor greater count as equal, which includes a NaN against
  // anything.
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (type) {
    case 'N':
      return order(a.number, b.number);
    case 'D':
      return order(a.julian, b.julian);
    case 'T':
      return a.julian != b.julian ? order(a.julian, b.julian) : order(a.millis, b.millis);
    default:
      return order(a.truth, b.truth);
  }
}

}  // namespace xb::expr
