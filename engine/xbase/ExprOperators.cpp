/*
 * Types and evaluates the operators. typeBinary() and typeUnary() run while parsing: they match
 * the operand types, declare the result and choose one evaluation routine, or throw through
 * mismatch(). The evaluation routines then run for each record without checking types again. Those
 * shared by several operators or operand orders read their variant from param[0], which therefore
 * has to be set together with fn.
 */
#include "xbase/ExprOperators.h"

#include <algorithm>
#include <cmath>

#include "xbase/Codes.h"
#include "xbase/ExprText.h"

namespace xb::expr {
namespace {

// The 64-bit type matters: a day number in the millions times this overflows 32 bits.
constexpr std::int64_t kMillisPerDay = 86400000;

ResultType numberType(int decimals = 0) {
  return ResultType{'N', 8, decimals, false};
}
ResultType logicalType() {
  return ResultType{'L', 1, 0, false};
}

// --- numbers

void evalAdd(const CallNode& n, const RecordSource& r, Value& out) {
  setNumber(out, n.arg(0, r).number + n.arg(1, r).number);
}
void evalSubtract(const CallNode& n, const RecordSource& r, Value& out) {
  setNumber(out, n.arg(0, r).number - n.arg(1, r).number);
}
void evalMultiply(const CallNode& n, const RecordSource& r, Value& out) {
  setNumber(out, n.arg(0, r).number * n.arg(1, r).number);
}
// Evaluation cannot fail, so division by zero gives 0 (an index or filter
// never sees an infinity).
void evalDivide(const CallNode& n, const RecordSource& r, Value& out) {
  const double a = n.arg(0, r).number;
  const double b = n.arg(1, r).number;
  setNumber(out, b == 0 ? 0.0 : a / b);
}

// --- text

// "-" on text: the left side's trailing blanks move to the end.
void evalConcatTrim(const CallNode& n, const RecordSource& r, Value& out) {
  // Each argument node owns its slot, so this reference stays valid while the other argument is
  // evaluated.
  const Value& a = n.arg(0, r);
  const Value& b = n.arg(1, r);
  const std::string_view kept = text::trimRight(a.text);
  out.text.assign(kept);
  out.text.append(b.text);
  // The total length is that of a plain join: "AB  " - "CD" gives "ABCD  ", six bytes. The
  // declared length therefore holds for "-" as for "+".
  out.text.append(a.text.size() - kept.size(), ' ');
  setText(out);
}

// --- dates and date-times; param[0] is the index of the date argument

void evalAddDays(const CallNode& n, const RecordSource& r, Value& out) {
  // The date may stand on either side of "+"; 1 - d is then the index of the number.
  const int d = n.param[0];
  const std::int32_t julian = n.arg(d, r).julian;
  // Fractions of a day are dropped toward zero: adding 1.9 moves one day.
  const double days = std::trunc(n.arg(1 - d, r).number);
  // A blank date stays blank; so does a sum outside the calendar.
  const bool fits = julian > 0 && std::fabs(days) < 1e7;
  setDate(out, fits ? julian + static_cast<std::int32_t>(days) : 0);
}

void evalSubtractDays(const CallNode& n, const RecordSource& r, Value& out) {
  const std::int32_t julian = n.arg(0, r).julian;
  const double days = std::trunc(n.arg(1, r).number);
  // The bound is tested before the cast to 32 bits below; a NaN fails it and also gives the blank
  // date.
  const bool fits = julian > 0 && std::fabs(days) < 1e7;
  setDate(out, fits ? julian - static_cast<std::int32_t>(days) : 0);
}

void evalDayDifference(const CallNode& n, const RecordSource& r, Value& out) {
  // A blank date counts as day 0, so its difference from a real date is that date's whole day
  // number.
  setNumber(out, static_cast<double>(n.arg(0, r).julian) - n.arg(1, r).julian);
}

void setMoment(Value& out, std::int32_t julian, std::int32_t millis, double addSeconds) {
  // The comparison is written negated so that a NaN is refused too. The bound keeps the
  // milliseconds well within 64 bits.
  if (julian <= 0 || !(std::fabs(addSeconds) < 1e12)) {
    setDateTime(out, 0, 0);
    return;
  }
  // Working in milliseconds since day 0 carries over midnight by itself: 86399000 ms plus 2
  // seconds is 86401000, which splits into the next day and 1000 ms.
  const std::int64_t total = julian * kMillisPerDay + millis + std::llround(addSeconds * 1000);
  // A moment before day 1 becomes blank, as day 0 is the mark for blank; this also keeps negative
  // totals from the division and remainder below.
  if (total < kMillisPerDay) {
    setDateTime(out, 0, 0);
    return;
  }
  setDateTime(out, static_cast<std::int32_t>(total / kMillisPerDay),
              static_cast<std::int32_t>(total % kMillisPerDay));
}

void evalAddSeconds(const CallNode& n, const RecordSource& r, Value& out) {
  const int t = n.param[0];
  const Value& moment = n.arg(t, r);
  setMoment(out, moment.julian, moment.millis, n.arg(1 - t, r).number);
}

void evalSubtractSeconds(const CallNode& n, const RecordSource& r, Value& out) {
  const Value& moment = n.arg(0, r);
  // Subtraction is addition of the negated seconds, so both share the range checks and the carry.
  setMoment(out, moment.julian, moment.millis, 0.0 - n.arg(1, r).number);
}

void evalSecondDifference(const CallNode& n, const RecordSource& r, Value& out) {
  const Value& a = n.arg(0, r);
  const Value& b = n.arg(1, r);
  // Widening the day number first keeps the arithmetic in 64 bits. One day later but 500 ms
  // earlier in the day gives 86399500 ms, or 86399.5 seconds.
  const std::int64_t ms =
      (static_cast<std::int64_t>(a.julian) - b.julian) * kMillisPerDay + (a.millis - b.millis);
  setNumber(out, static_cast<double>(ms) / 1000.0);
}

// --- comparisons; param[0] is the BinaryOp

bool relation(int op, int order) {
  switch (static_cast<BinaryOp>(op)) {
    case BinaryOp::Equal:
    case BinaryOp::ExactEqual:
      // The two equalities differ only for text, where "==" has its own routine and does not come
      // here.
      return order == 0;
    case BinaryOp::NotEqual:
      return order != 0;
    case BinaryOp::Less:
      return order < 0;
    case BinaryOp::Greater:
      return order > 0;
    case BinaryOp::LessEqual:
      return order <= 0;
    default:
      // GreaterEqual is the one left; typeBinary() stores nothing but comparison operators in
      // param[0].
      return order >= 0;
  }
}

void evalCompareText(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& a = n.arg(0, r).text;
  const std::string& b = n.arg(1, r).text;
  setLogical(out, relation(n.param[0], text::compareNonExact(a, b)));
}

// "==" on text: the same bytes and the same length, blanks included.
void evalExactText(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& a = n.arg(0, r).text;
  setLogical(out, a == n.arg(1, r).text);
}

void evalCompareScalar(const CallNode& n, const RecordSource& r, Value& out) {
  const Value& a = n.arg(0, r);
  const Value& b = n.arg(1, r);
  // The kind comes from an argument, because this node's own type is L.
  setLogical(out, relation(n.param[0], compareScalar(a, b, n.argNode(0).type().type)));
}

void evalContains(const CallNode& n, const RecordSource& r, Value& out) {
  // The left operand is the text sought and the right one the text searched.
  const std::string& needle = n.arg(0, r).text;
  setLogical(out, text::find(n.arg(1, r).text, needle) != text::npos);
}

// --- logic

void evalAnd(const CallNode& n, const RecordSource& r, Value& out) {
  // C++ short-circuiting is what skips the right argument: it is not evaluated when the left one
  // is false.
  setLogical(out, n.arg(0, r).truth && n.arg(1, r).truth);
}
void evalOr(const CallNode& n, const RecordSource& r, Value& out) {
  setLogical(out, n.arg(0, r).truth || n.arg(1, r).truth);
}
void evalNot(const CallNode& n, const RecordSource& r, Value& out) {
  setLogical(out, !n.arg(0, r).truth);
}
void evalNegate(const CallNode& n, const RecordSource& r, Value& out) {
  // Subtracting from 0.0 turns zero into plain zero, where a unary minus would give a negative
  // zero.
  setNumber(out, 0.0 - n.arg(0, r).number);
}
void evalPlus(const CallNode& n, const RecordSource& r, Value& out) {
  setNumber(out, n.arg(0, r).number);
}

[[noreturn]] void mismatch(const CallSignature& sig) {
  std::string text =
      "Operator " + sig.name() + " cannot take " + CallSignature::typeName(sig.arg(0));
  // Unary operators have a single argument, so the second may be named only after this check.
  if (sig.count() > 1) text += std::string(" and ") + CallSignature::typeName(sig.arg(1));
  sig.fail(e4typeSub, text);
}

bool both(const CallSignature& sig, char a, char b) {
  return sig.type(0) == a && sig.type(1) == b;
}

void typeArithmetic(BinaryOp op, CallSignature& sig) {
  const ResultType& a = sig.arg(0);
  const ResultType& b = sig.arg(1);
  const bool add = op == BinaryOp::Add;
  if (both(sig, 'N', 'N')) {
    // Products add their decimals: 2 and 3 give 5, capped at 18. The other operators declare the
    // larger count, and a quotient is not rounded to it.
    sig.result = numberType(op == BinaryOp::Multiply ? std::min(a.decimals + b.decimals, 18)
                                                     : std::max(a.decimals, b.decimals));
    // The operator's enum value is the index, so Add, Subtract, Multiply and Divide must stay 0 to
    // 3 in this order.
    static constexpr CallNode::Fn kFns[] = {evalAdd, evalSubtract, evalMultiply, evalDivide};
    sig.fn = kFns[static_cast<int>(op)];
    return;
  }
  if (op == BinaryOp::Multiply || op == BinaryOp::Divide) mismatch(sig);
  // Wide and narrow text never mix, and "-" takes narrow text only, because its trimming and
  // padding work on single blank bytes.
  if (both(sig, 'C', 'C') && a.wide == b.wide && (add || !a.wide)) {
    // The cap applies to the declared length; evaluation does not cut the joined text.
    sig.result = ResultType{'C', std::min(a.length + b.length, kMaxTextLength), 0, a.wide};
    sig.fn = add ? evalConcat : evalConcatTrim;
    return;
  }
  // Dates are tried before date-times, and a mix of the two matches neither round. The result set
  // at the start of a round is provisional: a difference replaces it, and a failed match throws.
  for (char moment : {'D', 'T'}) {
    const bool date = moment == 'D';
    sig.result = date ? ResultType{'D', 8, 0, false} : ResultType{'T', 8, 0, false};
    if (both(sig, moment, 'N')) {
      sig.param[0] = 0;
      sig.fn = add ? (date ? evalAddDays : evalAddSeconds)
                   : (date ? evalSubtractDays : evalSubtractSeconds);
      return;
    }
    if (add && both(sig, 'N', moment)) {
      // Tells the evaluation routine that the date is the right operand, as in 5 + date.
      sig.param[0] = 1;
      sig.fn = date ? evalAddDays : evalAddSeconds;
      return;
    }
    if (!add && both(sig, moment, moment)) {
      // The difference of two dates is whole days; that of two date-times is seconds with 3
      // decimals for the milliseconds.
      sig.result = numberType(date ? 0 : 3);
      sig.fn = date ? evalDayDifference : evalSecondDifference;
      return;
    }
  }
  mismatch(sig);
}

}  // namespace

// Visible outside this namespace block because CallNode::joinsFields() recognizes a plain join by
// comparing its routine with this address. A second routine for "+" on text would go unnoticed
// there.
void evalConcat(const CallNode& n, const RecordSource& r, Value& out) {
  const Value& a = n.arg(0, r);
  const Value& b = n.arg(1, r);
  out.text.assign(a.text);
  out.text.append(b.text);
  setText(out, n.type().wide);
}

void typeBinary(BinaryOp op, CallSignature& sig) {
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
    case BinaryOp::Divide:
      typeArithmetic(op, sig);
      return;
    case BinaryOp::And:
    case BinaryOp::Or:
      if (!both(sig, 'L', 'L')) mismatch(sig);
      sig.result = logicalType();
      sig.fn = op == BinaryOp::And ? evalAnd : evalOr;
      return;
    case BinaryOp::Contains:
      if (!both(sig, 'C', 'C') || sig.arg(0).wide || sig.arg(1).wide) mismatch(sig);
      sig.result = logicalType();
      sig.fn = evalContains;
      return;
    default:
      break;
  }
  // What remains are the comparisons. Both sides must be of one type, so a date does not compare
  // with a date-time.
  if (sig.type(0) != sig.type(1) || sig.arg(0).wide != sig.arg(1).wide) mismatch(sig);
  sig.result = logicalType();
  // relation() reads this back during evaluation; evalExactText() does not need it.
  sig.param[0] = static_cast<int>(op);
  if (sig.type(0) == 'C')
    sig.fn = op == BinaryOp::ExactEqual ? evalExactText : evalCompareText;
  else
    sig.fn = evalCompareScalar;
}

void typeUnary(UnaryOp op, CallSignature& sig) {
  if (op == UnaryOp::Not) {
    if (sig.type(0) != 'L') mismatch(sig);
    sig.result = logicalType();
    sig.fn = evalNot;
    return;
  }
  // Both signs take numbers only and keep the argument's decimals.
  if (sig.type(0) != 'N') mismatch(sig);
  sig.result = numberType(sig.arg(0).decimals);
  sig.fn = op == UnaryOp::Negate ? evalNegate : evalPlus;
}

}  // namespace xb::expr
