#include <algorithm>

#include "xbase/Codes.h"
#include "xbase/ExprFunctions.h"

namespace xb::expr {
namespace {

void evalDeleted(const CallNode&, const RecordSource& r, Value& out) {
  setLogical(out, r.deleted());
}

void typeDeleted(CallSignature& sig) {
  sig.result = ResultType{'L', 1, 0, false};
  sig.recordDependent = true;
  sig.fn = evalDeleted;
}

void evalRecno(const CallNode&, const RecordSource& r, Value& out) {
  setNumber(out, r.recordNumber());
}

void typeRecno(CallSignature& sig) {
  sig.result = ResultType{'N', 8, 0, false};
  sig.recordDependent = true;
  sig.fn = evalRecno;
}

void evalIif(const CallNode& n, const RecordSource& r, Value& out) {
  out = n.arg(n.arg(0, r).truth ? 1 : 2, r);
}

// Both branches have one type; the static length is the longer one's (a
// key pads the shorter value with blanks).
void typeIif(CallSignature& sig) {
  sig.expect(0, 'L');
  sig.expectSame(1, 2);
  sig.result = sig.arg(1);
  sig.result.length = std::max(sig.arg(1).length, sig.arg(2).length);
  sig.result.decimals = std::max(sig.arg(1).decimals, sig.arg(2).decimals);
  sig.fn = evalIif;
}

// Blank text is blanks (or NULs of an unfilled field); wide text is checked
// by code unit.
bool blankText(const std::string& s, bool wide) {
  if (!wide) return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\0'; });
  for (std::size_t i = 0; i + 1 < s.size(); i += 2)
    if ((s[i] != ' ' && s[i] != '\0') || s[i + 1] != '\0') return false;
  return true;
}

void evalEmpty(const CallNode& n, const RecordSource& r, Value& out) {
  const Value& v = n.arg(0, r);
  bool empty = false;
  switch (n.argNode(0).type().type) {
    case 'C':
      empty = blankText(v.text, v.wide);
      break;
    case 'N':
      empty = v.number == 0;
      break;
    case 'L':
      empty = !v.truth;
      break;
    default:  // D, T
      empty = v.julian == 0;
      break;
  }
  setLogical(out, empty);
}

void typeEmpty(CallSignature& sig) {
  sig.result = ResultType{'L', 1, 0, false};
  sig.fn = evalEmpty;
}

// ASCEND() gives its argument unchanged. DESCEND() gives a value that sorts
// the other way round under the key encoding: text with every byte
// complemented (same length), numbers negated, dates and date-times as the
// negated day number (type N, fractions of a day for the time), logicals
// inverted.
void evalAscend(const CallNode& n, const RecordSource& r, Value& out) {
  out = n.arg(0, r);
}

void typeAscend(CallSignature& sig) {
  sig.result = sig.arg(0);
  sig.fn = evalAscend;
}

void evalDescend(const CallNode& n, const RecordSource& r, Value& out) {
  const Value& v = n.arg(0, r);
  switch (n.argNode(0).type().type) {
    case 'C':
      out.text = v.text;
      for (char& c : out.text) c = static_cast<char>(~static_cast<unsigned char>(c));
      setText(out, v.wide);
      break;
    case 'N':
      setNumber(out, 0.0 - v.number);
      break;
    case 'L':
      setLogical(out, !v.truth);
      break;
    case 'D':
      setNumber(out, 0.0 - v.julian);
      break;
    default:
      setNumber(out, 0.0 - (v.julian + v.millis / 86400000.0));
      break;
  }
}

void typeDescend(CallSignature& sig) {
  sig.result = sig.arg(0);
  if (sig.result.type == 'D' || sig.result.type == 'T') sig.result = ResultType{'N', 8, 0, false};
  sig.fn = evalDescend;
}

constexpr FunctionSpec kFunctions[] = {
    {"DELETED", 0, 0, typeDeleted}, {"DEL", 0, 0, typeDeleted}, {"RECNO", 0, 0, typeRecno},
    {"IIF", 3, 3, typeIif},         {"EMPTY", 1, 1, typeEmpty}, {"ASCEND", 1, 1, typeAscend},
    {"DESCEND", 1, 1, typeDescend},
};

}  // namespace

std::span<const FunctionSpec> generalFunctions() {
  return kFunctions;
}

}  // namespace xb::expr
