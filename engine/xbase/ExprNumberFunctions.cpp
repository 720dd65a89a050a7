/*
 * Types and evaluates the numeric functions. While parsing, a type routine checks the arguments,
 * declares the result and picks the evaluation routine; that routine later runs for each record
 * and relies on those checks without repeating them. Declared decimals describe the result to the
 * caller and do not round the value. The table at the end ties each name and its argument counts
 * to its type routine.
 */
#include <algorithm>
#include <cmath>

#include "xbase/Codes.h"
#include "xbase/ExprFunctions.h"
#include "xbase/ExprNumberText.h"

namespace xb::expr {
namespace {

ResultType numberType(int decimals = 0) {
  return ResultType{'N', 8, decimals, false};
}

void evalStr(const CallNode& n, const RecordSource& r, Value& out) {
  setText(out);
  number::format(n.arg(0, r).number, n.param[0], n.param[1], out.text);
}

// STR() of a W field: its text in the table's ANSI code page, blank-padded
// to the field's width (a code unit never takes more than two bytes there).
void evalStrWide(const CallNode& n, const RecordSource& r, Value& out) {
  // The bytes are UTF-16LE pairs, low byte first; an odd last byte is dropped by the division.
  const std::string& raw = n.arg(0, r).text;
  std::u16string units(raw.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                     static_cast<unsigned char>(raw[2 * i + 1]) << 8);
  while (!units.empty() && (units.back() == u' ' || units.back() == u'\0')) units.pop_back();
  setText(out);
  out.text = codepage::fromUtf16(units, n.context().codePage);
  const std::size_t width = static_cast<std::size_t>(n.type().length);
  // The text is cut at a length computed for the code page, then padded, so the result has exactly
  // the declared number of bytes.
  out.text.resize(codepage::safePrefixLength(out.text, width));
  out.text.resize(width, ' ');
}

void typeStr(CallSignature& sig) {
  if (sig.type(0) == 'C' && sig.arg(0).wide) {
    if (sig.count() > 1) sig.fail(e4numParms, "STR() of wide text takes no width or decimals");
    // The byte length carries over unchanged: a field of 20 bytes holds 10 code units, which need
    // at most 20 bytes in the code page.
    sig.result = ResultType{'C', sig.arg(0).length, 0, false};
    sig.fn = evalStrWide;
    return;
  }
  sig.expect(0, 'N');
  // The defaults are width 10 and no decimals, so STR(42) gives eight blanks and "42". Widths must
  // be constants because the result length is fixed while parsing.
  sig.param[0] = sig.count() > 1 ? sig.constantInt(1, 1, 255) : 10;
  sig.param[1] = sig.count() > 2 ? sig.constantInt(2, 0, 18) : 0;
  sig.result = ResultType{'C', sig.param[0], 0, false};
  sig.fn = evalStr;
}

void evalVal(const CallNode& n, const RecordSource& r, Value& out) {
  setNumber(out, number::parsePrefix(n.arg(0, r).text));
}

void typeVal(CallSignature& sig) {
  sig.expect(0, 'C');
  // The text's decimals are unknown while parsing, so 2 are declared; VAL("1.234") still evaluates
  // to 1.234.
  sig.result = numberType(2);
  sig.fn = evalVal;
}

void evalInt(const CallNode& n, const RecordSource& r, Value& out) {
  // Truncation goes toward zero: INT(-2.7) is -2, not -3.
  setNumber(out, std::trunc(n.arg(0, r).number));
}

void typeInt(CallSignature& sig) {
  sig.expect(0, 'N');
  sig.result = numberType();
  sig.fn = evalInt;
}

void evalRound(const CallNode& n, const RecordSource& r, Value& out) {
  // The clamp works on the double, because converting a double beyond the range of int is
  // undefined.
  const double places = std::clamp(std::trunc(n.arg(1, r).number), -15.0, 15.0);
  setNumber(out, number::round(n.arg(0, r).number, static_cast<int>(places)));
}

void typeRound(CallSignature& sig) {
  sig.expect(0, 'N');
  sig.expect(1, 'N');
  double places = 0;
  // A constant place count fixes the decimals: 2 declares 2, and -2 declares 0. Otherwise the
  // argument's own decimals stand in.
  sig.result =
      numberType(sig.constantNumber(1, places) ? std::clamp(static_cast<int>(places), 0, 15)
                                               : sig.arg(0).decimals);
  sig.fn = evalRound;
}

void evalAbs(const CallNode& n, const RecordSource& r, Value& out) {
  setNumber(out, std::fabs(n.arg(0, r).number));
}

void typeAbs(CallSignature& sig) {
  sig.expect(0, 'N');
  sig.result = numberType(sig.arg(0).decimals);
  sig.fn = evalAbs;
}

template <bool Max>
void evalExtreme(const CallNode& n, const RecordSource& r, Value& out) {
  const Value& a = n.arg(0, r);
  const Value& b = n.arg(1, r);
  const char type = n.type().type;
  // Text compares byte by byte, and a value that is a prefix of the other is the smaller one.
  const int order = type == 'C' ? a.text.compare(b.text) : compareScalar(a, b, type);
  out = (Max ? order >= 0 : order <= 0) ? a : b;
}

void typeExtreme(CallSignature& sig) {
  sig.expectSame(0, 1);
  // expect() refuses wide text unless told otherwise, so this raises the error. Checking one
  // argument is enough, as expectSame() made both alike.
  if (sig.arg(0).wide) sig.expect(0, 'C');
  // The routine itself is left unset here; typeMax() and typeMin() must set fn afterwards.
  sig.result = sig.arg(0);
  sig.result.length = std::max(sig.arg(0).length, sig.arg(1).length);
  sig.result.decimals = std::max(sig.arg(0).decimals, sig.arg(1).decimals);
}

void typeMax(CallSignature& sig) {
  typeExtreme(sig);
  sig.fn = evalExtreme<true>;
}

void typeMin(CallSignature& sig) {
  typeExtreme(sig);
  sig.fn = evalExtreme<false>;
}

constexpr FunctionSpec kFunctions[] = {
    {"STR", 1, 3, typeStr},     {"VAL", 1, 1, typeVal}, {"INT", 1, 1, typeInt},
    {"ROUND", 2, 2, typeRound}, {"ABS", 1, 1, typeAbs}, {"MAX", 2, 2, typeMax},
    {"MIN", 2, 2, typeMin},
};

}  // namespace

std::span<const FunctionSpec> numberFunctions() {
  return kFunctions;
}

}  // namespace xb::expr
