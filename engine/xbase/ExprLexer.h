#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xb::expr {

enum class Tok {
  End,
  Identifier,
  Number,
  String,
  Logical,  // .T. .F. .Y. .N.
  Date,     // {^CCYY-MM-DD} or {}
  LeftParen,
  RightParen,
  Comma,
  Arrow,  // ->
  Plus,
  Minus,
  Star,
  Slash,
  Equal,       // =
  ExactEqual,  // ==
  NotEqual,    // <> # !=
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
  Dollar,
  And,  // .AND.
  Or,   // .OR.
  Not,  // .NOT.
};

struct Token {
  Tok kind = Tok::End;
  std::size_t position = 0;  // byte offset in the source
  std::string_view spelling;
  std::string text;  // String: the bytes between the quotes
  double number = 0;
  int decimals = 0;  // Number: digits after the point
  bool truth = false;
  std::int32_t julian = 0;  // Date: 0 for {}
};

// Splits an expression into tokens. Literals are bytes in the table's code
// page with no escapes: a text holding a quote is written with the other
// quote kind, or with [brackets]. Inside a literal the scan walks by
// character, so a trail byte equal to ']' or '\' does not end or escape
// anything. Throws ParseError.
std::vector<Token> tokenize(std::string_view source);

}  // namespace xb::expr
