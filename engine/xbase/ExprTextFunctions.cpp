/*
 * Implements the character functions as pairs of routines. At parse time the type routine checks
 * the arguments, sets the result's static type and length and stores the evaluation routine in
 * sig.fn; that routine then fills the node's result value at each evaluation. The table at the end
 * ties each name to its argument counts and type routine. Widths that must be known early travel
 * from the first routine to the second through param[0].
 */
#include <algorithm>
#include <cmath>

#include "xbase/Codes.h"
#include "xbase/ExprFunctions.h"
#include "xbase/ExprText.h"

// Character functions. Positions and lengths count bytes, as the old engines
// did: SUBSTR() and LEFT() may cut a double-byte character in two, and the
// callers that must not (field assignment) cut with safePrefixLength.
namespace xb::expr {
namespace {

// A whole count from a number argument, clamped to [0, limit].
std::size_t countArg(double v, std::size_t limit) {
  // Written as a negation so that NaN also gives 0.
  if (!(v > 0)) return 0;
  const double t = std::trunc(v);
  // Compared as doubles before the cast, because converting an out-of-range double to an integer
  // is undefined. With limit 5, 2.9 gives 2 and 9 gives 5.
  return t >= static_cast<double>(limit) ? limit : static_cast<std::size_t>(t);
}

// Static length of LEFT()/RIGHT(): the constant count, else the source's.
int prefixLength(const CallSignature& sig) {
  double n = 0;
  const int source = sig.arg(0).length;
  // On a 10-byte field, LEFT(F, 3) is 3 long and LEFT(F, 20) is 10; a count that varies by record
  // also gives 10, the most it can yield.
  if (!sig.constantNumber(1, n)) return source;
  return static_cast<int>(countArg(n, static_cast<std::size_t>(source)));
}

void typeSameText(CallSignature& sig) {
  sig.expect(0, 'C');
  // Copies the whole type, so the wide flag carries over along with the length.
  sig.result = sig.arg(0);
}

void evalUpper(const CallNode& n, const RecordSource& r, Value& out) {
  // Copied first and mapped in the result, which leaves the argument's own value unchanged.
  out.text = n.arg(0, r).text;
  setText(out);
  text::upperAscii(out.text);
}

void evalLower(const CallNode& n, const RecordSource& r, Value& out) {
  out.text = n.arg(0, r).text;
  setText(out);
  text::lowerAscii(out.text);
}

void typeUpper(CallSignature& sig) {
  typeSameText(sig);
  sig.fn = evalUpper;
}

void typeLower(CallSignature& sig) {
  typeSameText(sig);
  sig.fn = evalLower;
}

void evalSubstr(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& s = n.arg(0, r).text;
  const double start = std::trunc(n.arg(1, r).number);
  setText(out);
  // Positions start at 1. A start below 1, NaN or past the end gives empty text instead of being
  // moved into range.
  if (!(start >= 1) || start > static_cast<double>(s.size())) {
    out.text.clear();
    return;
  }
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  const std::size_t rest = s.size() - from;
  // SUBSTR('ABCDE', 2, 3) has from 1 and rest 4, so count is 3 and the result 'BCD'. Clamping to
  // rest cuts a longer count at the end of the text.
  const std::size_t count = n.argCount() > 2 ? countArg(n.arg(2, r).number, rest) : rest;
  out.text.assign(s, from, count);
}

void typeSubstr(CallSignature& sig) {
  sig.expect(0, 'C');
  sig.expect(1, 'N');
  if (sig.count() > 2) sig.expect(2, 'N');
  sig.result = sig.arg(0);
  const int source = sig.arg(0).length;
  double count = 0, start = 0;
  // A constant count sets the length by itself, even above the source's. Otherwise a constant
  // start shortens it: 10 bytes from position 4 leave 7, and from position 12 the sum is -1, which
  // countArg() turns into 0.
  if (sig.count() > 2 && sig.constantNumber(2, count))
    sig.result.length = static_cast<int>(countArg(count, kMaxTextLength));
  else if (sig.constantNumber(1, start) && start > 1)
    sig.result.length = static_cast<int>(
        countArg(source - std::trunc(start) + 1, static_cast<std::size_t>(source)));
  sig.fn = evalSubstr;
}

void evalLeft(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& s = n.arg(0, r).text;
  setText(out);
  out.text.assign(s, 0, countArg(n.arg(1, r).number, s.size()));
}

void evalRight(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& s = n.arg(0, r).text;
  const std::size_t count = countArg(n.arg(1, r).number, s.size());
  setText(out);
  // count is at most s.size(), so the offset cannot wrap below zero.
  out.text.assign(s, s.size() - count, count);
}

void typeLeft(CallSignature& sig) {
  sig.expect(0, 'C');
  sig.expect(1, 'N');
  sig.result = sig.arg(0);
  sig.result.length = prefixLength(sig);
  sig.fn = evalLeft;
}

void typeRight(CallSignature& sig) {
  // Runs first because it stores evalLeft, which the next line replaces. The other type routines
  // built on a sibling depend on the same order.
  typeLeft(sig);
  sig.fn = evalRight;
}

// The trim family keeps the source's static length: the value may be
// shorter, and a key built from it is padded with blanks to that length.
void evalTrim(const CallNode& n, const RecordSource& r, Value& out) {
  out.text.assign(text::trimRight(n.arg(0, r).text));
  setText(out);
}

void evalLtrim(const CallNode& n, const RecordSource& r, Value& out) {
  out.text.assign(text::trimLeft(n.arg(0, r).text));
  setText(out);
}

void evalAlltrim(const CallNode& n, const RecordSource& r, Value& out) {
  // Text of blanks only becomes empty.
  out.text.assign(text::trimLeft(text::trimRight(n.arg(0, r).text)));
  setText(out);
}

void typeTrim(CallSignature& sig) {
  typeSameText(sig);
  sig.fn = evalTrim;
}

void typeLtrim(CallSignature& sig) {
  typeSameText(sig);
  sig.fn = evalLtrim;
}

void typeAlltrim(CallSignature& sig) {
  typeSameText(sig);
  sig.fn = evalAlltrim;
}

// Only the first byte of the fill text is used; a missing or empty one means a blank.
char fillByte(const CallNode& n, const RecordSource& r) {
  if (n.argCount() < 3) return ' ';
  const std::string& fill = n.arg(2, r).text;
  return fill.empty() ? ' ' : fill[0];
}

// PADR/PADL give exactly the constant width: longer text keeps its first
// bytes, shorter text is filled on the right (PADR) or the left (PADL).
void evalPadr(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& s = n.arg(0, r).text;
  const std::size_t width = static_cast<std::size_t>(n.param[0]);
  setText(out);
  out.text.assign(s, 0, std::min(width, s.size()));
  // The text is never longer than width here, so this only fills: 'AB' to 5 with '*' gives
  // 'AB***'.
  out.text.resize(width, fillByte(n, r));
}

void evalPadl(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& s = n.arg(0, r).text;
  const std::size_t width = static_cast<std::size_t>(n.param[0]);
  const std::size_t keep = std::min(width, s.size());
  setText(out);
  // For 'AB' to 5 this writes 3 fill bytes before the text. Text of full width or more gets none
  // and keeps its leading bytes, as in PADR.
  out.text.assign(width - keep, fillByte(n, r));
  out.text.append(s, 0, keep);
}

void typePadr(CallSignature& sig) {
  sig.expect(0, 'C');
  // The width has to be constant since it becomes the static length, and its range of 0 to
  // kMaxTextLength lets the evaluation routines cast it to an unsigned size.
  sig.param[0] = sig.constantInt(1, 0, kMaxTextLength);
  if (sig.count() > 2) sig.expect(2, 'C');
  sig.result = sig.arg(0);
  sig.result.length = sig.param[0];
  sig.fn = evalPadr;
}

void typePadl(CallSignature& sig) {
  typePadr(sig);
  sig.fn = evalPadl;
}

void evalSpace(const CallNode& n, const RecordSource&, Value& out) {
  setText(out);
  // Uses the width fixed at parse time; the argument is not evaluated again.
  out.text.assign(static_cast<std::size_t>(n.param[0]), ' ');
}

void typeSpace(CallSignature& sig) {
  sig.param[0] = sig.constantInt(0, 0, kMaxTextLength);
  sig.result = ResultType{'C', sig.param[0], 0, false};
  sig.fn = evalSpace;
}

ResultType numberType(int decimals = 0) {
  return ResultType{'N', 8, decimals, false};
}

void evalLen(const CallNode& n, const RecordSource& r, Value& out) {
  // Counts the current value, not the static length, so LEN(TRIM(F)) varies by record.
  setNumber(out, static_cast<double>(n.arg(0, r).text.size()));
}

void typeLen(CallSignature& sig) {
  sig.expect(0, 'C');
  sig.result = numberType();
  sig.fn = evalLen;
}

void evalAt(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& needle = n.arg(0, r).text;
  // The text sought is the first argument and the text searched the second, the reverse of find().
  const std::size_t at = text::find(n.arg(1, r).text, needle);
  // AT('C', 'ABC') finds offset 2 and gives 3, which leaves 0 free to mean not found.
  setNumber(out, at == text::npos ? 0.0 : static_cast<double>(at + 1));
}

void typeAt(CallSignature& sig) {
  sig.expect(0, 'C');
  sig.expect(1, 'C');
  sig.result = numberType();
  sig.fn = evalAt;
}

void evalChr(const CallNode& n, const RecordSource& r, Value& out) {
  const double code = n.arg(0, r).number;
  setText(out);
  out.text.clear();
  // Fractions are dropped, so 65.9 gives 'A'. A code outside 0 to 255 gives empty text although
  // the static length is 1.
  if (code >= 0 && code < 256) out.text += static_cast<char>(static_cast<unsigned char>(code));
}

void typeChr(CallSignature& sig) {
  sig.expect(0, 'N');
  sig.result = ResultType{'C', 1, 0, false};
  sig.fn = evalChr;
}

void evalAsc(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& s = n.arg(0, r).text;
  // Read as unsigned to give 0 to 255. Empty text gives 0, the same as a zero byte.
  setNumber(out, s.empty() ? 0.0 : static_cast<unsigned char>(s[0]));
}

void typeAsc(CallSignature& sig) {
  sig.expect(0, 'C');
  sig.result = numberType();
  sig.fn = evalAsc;
}

// TRIM and RTRIM share one type routine. The parser enforces the counts, so a routine tests
// count() only for its optional argument.
constexpr FunctionSpec kFunctions[] = {
    {"UPPER", 1, 1, typeUpper}, {"LOWER", 1, 1, typeLower}, {"SUBSTR", 2, 3, typeSubstr},
    {"LEFT", 2, 2, typeLeft},   {"RIGHT", 2, 2, typeRight}, {"TRIM", 1, 1, typeTrim},
    {"RTRIM", 1, 1, typeTrim},  {"LTRIM", 1, 1, typeLtrim}, {"ALLTRIM", 1, 1, typeAlltrim},
    {"PADR", 2, 3, typePadr},   {"PADL", 2, 3, typePadl},   {"SPACE", 1, 1, typeSpace},
    {"LEN", 1, 1, typeLen},     {"AT", 2, 2, typeAt},       {"CHR", 1, 1, typeChr},
    {"ASC", 1, 1, typeAsc},
};

}  // namespace

std::span<const FunctionSpec> textFunctions() {
  return kFunctions;
}

}  // namespace xb::expr
