/*
 * Implements the date functions of the expression language. Each has a type function, which checks
 * the arguments of a call and sets its result type and evaluator, and an evaluator that computes
 * the value from the call node and a record. An evaluator relies on the checks its type function
 * made and does not repeat them. Dates travel as Julian day numbers, with 0 for a blank date.
 */
#include <cmath>

#include "xbase/Codes.h"
#include "xbase/Date.h"
#include "xbase/ExprFunctions.h"

namespace xb::expr {
namespace {

ResultType numberType() {
  return ResultType{'N', 8, 0, false};
}
ResultType dateType() {
  return ResultType{'D', 8, 0, false};
}

// Date functions take a date or a date-time (its day).
void expectDay(CallSignature& sig, int i) {
  // A date-time passes unchecked because the evaluators read only julian, which holds its day; the
  // time is ignored.
  if (sig.type(i) != 'T') sig.expect(i, 'D');
}

void evalDtos(const CallNode& n, const RecordSource& r, Value& out) {
  setText(out);
  out.text = date::textFromJulian(n.arg(0, r).julian);
}

void typeDtos(CallSignature& sig) {
  expectDay(sig, 0);
  sig.result = ResultType{'C', 8, 0, false};
  sig.fn = evalDtos;
}

void evalStod(const CallNode& n, const RecordSource& r, Value& out) {
  setDate(out, date::julianFromText(n.arg(0, r).text));
}

void typeStod(CallSignature& sig) {
  sig.expect(0, 'C');
  sig.result = dateType();
  sig.fn = evalStod;
}

// CTOD() reads the default date format MM/DD/YY; a four-digit year is taken
// as written, a two-digit one is in the 1900s. Any non-digit separates.
// Anything else gives a blank date.
void evalCtod(const CallNode& n, const RecordSource& r, Value& out) {
  const std::string& s = n.arg(0, r).text;
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int part = 0;
  for (std::size_t i = 0; i < s.size() && part < 3; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (digits[part] == 4) break;
      parts[part] = parts[part] * 10 + (c - '0');
      ++digits[part];
    } else if (digits[part] > 0) {
      // The first non-digit after some digits closes the part.
      ++part;
    } else if (c != ' ' || part > 0) {
      // Only spaces before the month are skipped. A second separator in a row, as in "12//31", or
      // a space before the day stops the scan with too few parts, which gives a blank date.
      break;
    }
  }
  // The end of the text closes the last part: "12/31/98" leaves the loop with part at 2 and
  // becomes 3 here. After a trailing separator part is already 3, and the first test keeps the
  // index within digits.
  if (part < 3 && digits[part] > 0) ++part;
  int year = parts[2];
  // Goes by the number of digits, not the value: "98" becomes 1998, while "0098" stays year 98.
  if (digits[2] <= 2) year += 1900;
  const bool ok = part == 3 && date::validYmd(year, parts[0], parts[1]);
  setDate(out, ok ? date::julianFromYmd(year, parts[0], parts[1]) : 0);
}

void typeCtod(CallSignature& sig) {
  sig.expect(0, 'C');
  sig.result = dateType();
  sig.fn = evalCtod;
}

// DTOC() writes the default format MM/DD/YY; a blank date is "  /  /  ".
void evalDtoc(const CallNode& n, const RecordSource& r, Value& out) {
  const std::int32_t julian = n.arg(0, r).julian;
  const std::string digits = date::textFromJulian(julian);
  setText(out);
  if (digits[0] == ' ') {
    out.text = "  /  /  ";
    return;
  }
  // The text is in the order YYYYMMDD, so "19981231" is picked apart into "12", "31" and "98".
  out.text.assign(digits, 4, 2);
  out.text += '/';
  out.text.append(digits, 6, 2);
  out.text += '/';
  out.text.append(digits, 2, 2);
}

void typeDtoc(CallSignature& sig) {
  expectDay(sig, 0);
  sig.result = ResultType{'C', 8, 0, false};
  sig.fn = evalDtoc;
}

void evalDate(const CallNode& n, const RecordSource&, Value& out) {
  setDate(out, n.context().clock->todayJulian());
}

void typeDate(CallSignature& sig) {
  sig.result = dateType();
  // No field is read, yet the call is marked recordDependent as well, because its value can change
  // from one evaluation to the next.
  sig.recordDependent = sig.readsClock = true;
  sig.fn = evalDate;
}

void evalNow(const CallNode& n, const RecordSource&, Value& out) {
  setDateTime(out, n.context().clock->todayJulian(), n.context().clock->nowMillis());
}

// DATETIME(year, month, day [, hour [, minute [, second]]]); an impossible
// moment gives a blank date-time. Year 0 is accepted: "before any stored
// moment" is written DATETIME(0,1,1).
void evalDateTime(const CallNode& n, const RecordSource& r, Value& out) {
  // Arguments left out keep these values, so a call with only year, month and day means midnight.
  int v[6] = {0, 1, 1, 0, 0, 0};
  for (int i = 0; i < n.argCount(); ++i) {
    const double x = std::trunc(n.arg(i, r).number);
    // Fractions were cut off above, so 10.9 counts as 10. A value beyond a million either way, or
    // not a number, becomes -1 before the cast, which would be undefined for a double that does
    // not fit an int.
    v[i] = x >= -1e6 && x <= 1e6 ? static_cast<int>(x) : -1;
  }
  // Year 0 has the leap rule of year 2000 (both divisible by 400).
  const bool ok = v[0] >= 0 && v[0] <= 9999 &&
                  date::validYmd(v[0] == 0 ? 2000 : v[0], v[1], v[2]) && v[3] >= 0 && v[3] < 24 &&
                  v[4] >= 0 && v[4] < 60 && v[5] >= 0 && v[5] < 60;
  if (!ok) {
    setDateTime(out, 0, 0);
    return;
  }
  // 13:05:09 gives ((13 * 60 + 5) * 60 + 9) * 1000 = 47109000 milliseconds since midnight.
  setDateTime(out, date::julianFromYmd(v[0], v[1], v[2]), ((v[3] * 60 + v[4]) * 60 + v[5]) * 1000);
}

void typeDateTime(CallSignature& sig) {
  sig.result = ResultType{'T', 8, 0, false};
  if (sig.count() == 0) {
    sig.recordDependent = sig.readsClock = true;
    sig.fn = evalNow;
    return;
  }
  // The table row for DATETIME allows 0 to 6 arguments and cannot express the gap at 1 and 2, so
  // it is closed here. The upper limit of 6 matches the size of v in evalDateTime.
  if (sig.count() < 3) sig.fail(e4numParms, "DATETIME() takes no argument, or year, month and day");
  for (int i = 0; i < sig.count(); ++i) sig.expect(i, 'N');
  sig.fn = evalDateTime;
}

// Part selects from year, month and day, in that order, as 0, 1 or 2. A blank date gives 0 for
// each of them.
template <int Part>
void evalDatePart(const CallNode& n, const RecordSource& r, Value& out) {
  const std::int32_t julian = n.arg(0, r).julian;
  if (julian <= 0) {
    setNumber(out, 0);
    return;
  }
  int ymd[3];
  date::ymdFromJulian(julian, ymd[0], ymd[1], ymd[2]);
  setNumber(out, ymd[Part]);
}

template <int Part>
void typeDatePart(CallSignature& sig) {
  expectDay(sig, 0);
  sig.result = numberType();
  sig.fn = evalDatePart<Part>;
}

void evalDow(const CallNode& n, const RecordSource& r, Value& out) {
  setNumber(out, date::dayOfWeek(n.arg(0, r).julian));
}

void typeDow(CallSignature& sig) {
  expectDay(sig, 0);
  sig.result = numberType();
  sig.fn = evalDow;
}

// Names must be in upper case here: findFunction folds the name it is given, not the one in the
// table.
constexpr FunctionSpec kFunctions[] = {
    {"DTOS", 1, 1, typeDtos},        {"STOD", 1, 1, typeStod},
    {"CTOD", 1, 1, typeCtod},        {"DTOC", 1, 1, typeDtoc},
    {"DATE", 0, 0, typeDate},        {"DATETIME", 0, 6, typeDateTime},
    {"YEAR", 1, 1, typeDatePart<0>}, {"MONTH", 1, 1, typeDatePart<1>},
    {"DAY", 1, 1, typeDatePart<2>},  {"DOW", 1, 1, typeDow},
};

}  // namespace

// The table has static storage, so the span and pointers into it stay valid.
std::span<const FunctionSpec> dateFunctions() {
  return kFunctions;
}

}  // namespace xb::expr
