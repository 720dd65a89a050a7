/*
 * Parses expressions against an open table and evaluates them on its current record. expr4parse
 * makes the handle that the other calls take. The value calls go through evaluate, which answers
 * null for an unusable handle, and each turns that null into its own error or default. Text
 * answers are kept in the handle.
 */
#include "compat/Expr4.h"

#include <cstdio>

#include "compat/Core4.h"
#include "compat/Data4.h"
#include "xbase/Date.h"
#include "xbase/Expression.h"
#include "xbase/FieldCodec.h"
#include "xbase/Table.h"

// Defined here, where xb::Expression is complete: the header only declares it, and the unique_ptr
// member needs the full type to delete it.
EXPR4St::EXPR4St() = default;
EXPR4St::~EXPR4St() = default;

namespace {

// The value as the text callers read: C padded with blanks to the static
// length, N right-aligned in it, D "CCYYMMDD", L "T" or "F".
void asText(const xb::Expression& e, const xb::Value& v, std::string& out) {
  const auto length = static_cast<std::size_t>(e.length());
  switch (v.type) {
    case xb::Value::Type::Character:
      out = v.text;
      // Pads only: a text longer than the static length is not cut.
      if (out.size() < length) out.append(length - out.size(), ' ');
      break;
    case xb::Value::Type::Numeric:
      out.assign(length, ' ');
      // A number wider than its length shows as asterisks, as STR() does.
      if (xb::fieldcodec::formatNumeric(v.number, e.length(), e.decimals(), out.data()) != 0)
        out.assign(length, '*');
      break;
    case xb::Value::Type::Date:
      out = v.text;
      break;
    case xb::Value::Type::Logical:
      out = v.truth ? "T" : "F";
      break;
    case xb::Value::Type::DateTime: {
      std::string date = xb::date::textFromJulian(v.julian);
      char time[16];
      // Whole seconds, the rest of the milliseconds dropped: 45296000 gives 45296 and so
      // "12:34:56", set right behind the date with no separator. The remainders keep hours to two
      // digits.
      const int s = v.millis / 1000;
      std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600 % 100, s / 60 % 60, s % 60);
      out = date + time;
      break;
    }
  }
}

const xb::Value* evaluate(EXPR4* e) {
  if (e == nullptr || e->expr == nullptr || e->data == nullptr || e->data->table == nullptr)
    return nullptr;
  return &e->expr->evaluateRef(compat4::recordOf(e->data));
}

}  // namespace

EXPR4* expr4parse(DATA4* d, const char* text) {
  if (d == nullptr || d->table == nullptr || text == nullptr) return nullptr;
  CODE4* cb = d->codeBase;
  if (compat4::blocked(cb)) return nullptr;
  std::string error;
  int code = 0;
  auto parsed = xb::Expression::parse(text, compat4::recordOf(d), d->table->codePage(), error, code,
                                      nullptr, d->alias);
  if (parsed == nullptr) {
    // Quiet with expression errors off, but the code stays for the caller.
    if (cb->errExpr)
      compat4::report(cb, code, error);
    else
      cb->engine.setErrorCode(code);
    return nullptr;
  }
  // The caller owns the handle and ends it with expr4free. It holds a plain pointer to the table,
  // so it must not be evaluated once the table is closed.
  auto* e = new EXPR4St;
  e->data = d;
  e->expr = std::move(parsed);
  return e;
}

EXPR4* expr4parseLow(DATA4* d, const char* text) {
  return expr4parse(d, text);
}

void expr4free(EXPR4* e) {
  delete e;
}

int expr4vary(EXPR4* e, char** result) {
  const xb::Value* v = evaluate(e);
  if (v == nullptr) return xb::e4parm;
  // The text lives in the handle, so the next expr4vary or expr4str on it replaces what result
  // points to.
  asText(*e->expr, *v, e->result);
  if (result) *result = e->result.data();
  return static_cast<int>(e->result.size());
}

const char* expr4str(EXPR4* e) {
  char* text = nullptr;
  return expr4vary(e, &text) < 0 ? "" : text;
}

double expr4double(EXPR4* e) {
  const xb::Value* v = evaluate(e);
  if (v == nullptr) return 0.0;
  switch (v->type) {
    case xb::Value::Type::Numeric:
      return v->number;
    case xb::Value::Type::Date:
    case xb::Value::Type::DateTime:
      // Dates answer their julian day, so the difference of two is a number of days.
      return v->julian;
    case xb::Value::Type::Logical:
      return v->truth ? 1.0 : 0.0;
    case xb::Value::Type::Character: {
      double n = 0.0;
      return xb::fieldcodec::parseNumber(v->text, n) ? n : 0.0;
    }
  }
  return 0.0;
}

int expr4true(EXPR4* e) {
  const xb::Value* v = evaluate(e);
  if (v == nullptr) return xb::e4parm;
  // Errors are negative and so nonzero: callers must compare with 1 or test for above 0, not just
  // for nonzero.
  if (v->type != xb::Value::Type::Logical) return xb::e4typeSub;
  return v->truth ? 1 : 0;
}

int expr4len(EXPR4* e) {
  return e && e->expr ? e->expr->length() : 0;
}
int expr4type(EXPR4* e) {
  return e && e->expr ? e->expr->type() : 0;
}
const char* expr4source(EXPR4* e) {
  return e && e->expr ? e->expr->source().c_str() : "";
}
DATA4* expr4data(EXPR4* e) {
  return e ? e->data : nullptr;
}
