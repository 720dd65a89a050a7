#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/CodePage.h"
#include "xbase/ExprClock.h"
#include "xbase/RecordSource.h"
#include "xbase/Value.h"

namespace xb {

namespace expr {
class Node;
struct EvalContext;
}  // namespace expr

// An xBase expression compiled against a table's fields: the key of a tag,
// its FOR filter, a dataset filter or locate condition, what a user types
// in the database tool.
//
// Types: C (character; W fields give C holding their UTF-16LE bytes, see
// isWide()), N, D, L, T. Static lengths: C fields their width; numbers,
// dates and date-times 8 (their key length); logicals 1. A value may be
// shorter than the static length (TRIM(), IIF() with branches of two
// lengths, SUBSTR() past the end): a key pads it with blanks to length().
//
// Text rules: '=' compares up to the right side's length (an empty right
// side is always equal; a shorter left side compares as if blank-padded);
// '==' wants the same bytes and the same length, trailing blanks included.
// Comparisons are by unsigned bytes. Positions and lengths count bytes.
//
// An Expression keeps result buffers in its nodes: evaluate it on one
// thread at a time.
class Expression {
 public:
  // Parses against the fields of `schema` (field names resolved once).
  // Throws nothing: on failure returns null and fills `error` (the problem
  // and its position) and `code` (a negative e4 code of Codes.h). `alias`
  // is the table's own alias, accepted as ALIAS->FIELD. Without a clock
  // DATE() and DATETIME() read the machine's clock.
  static std::unique_ptr<Expression> parse(std::string_view source, const RecordSource& schema,
                                           CodePageId cp, std::string& error, int& code,
                                           const ExprClock* clock = nullptr,
                                           std::string_view alias = {});
  ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // Against the current record.
  Value evaluate(const RecordSource& record) const;
  // The same without a copy: valid until the next evaluation.
  const Value& evaluateRef(const RecordSource& record) const;

  char type() const;  // 'C', 'N', 'D', 'L', 'T'
  int length() const;
  int decimals() const;
  bool isWide() const;  // C holding UTF-16LE bytes
  const std::string& source() const { return source_; }
  // No field, record state or clock in it: one value for every record.
  bool isConstant() const;
  // Adds the fields the value is worked out from (-1: the deletion mark);
  // false when it depends on the clock as well.
  bool fieldsRead(std::vector<int>& fields) const;
  // Adds the fields whose bytes joined are the value (character fields and
  // '+' only); false for any other expression.
  bool joinsFields(std::vector<int>& fields) const;

 private:
  Expression(std::string_view source, CodePageId cp, const ExprClock* clock);

  std::string source_;
  std::unique_ptr<expr::EvalContext> context_;  // the nodes refer to it
  std::unique_ptr<expr::Node> root_;
};

}  // namespace xb
