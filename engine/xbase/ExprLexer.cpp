/*
 * Turns expression text into tokens in one left-to-right pass over a single cursor, i_. run()
 * skips blanks, lets scan() choose a token kind from the first byte and hands longer forms to a
 * helper, which leaves the cursor just past what it consumed. Failures throw at once, so a caller
 * gets either the full list or an error. The last token is an End, which lets a parser look at the
 * current token without a bounds check.
 */
#include "xbase/ExprLexer.h"

#include <algorithm>
#include <charconv>

#include "xbase/CodePage.h"
#include "xbase/Codes.h"
#include "xbase/Date.h"
#include "xbase/ExprError.h"

namespace xb::expr {
namespace {

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    // Keys and filters are short: most need no second allocation.
    tokens.reserve(std::min<std::size_t>(s_.size(), 32) + 1);
    for (;;) {
      while (i_ < s_.size() &&
             (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
        ++i_;
      Token t;
      t.position = i_;
      if (i_ >= s_.size()) {
        // The End token sits at the source length, so an error about a missing operand points just
        // past the text.
        tokens.push_back(t);
        return tokens;
      }
      scan(t);
      // The spelling is a view into the source, not a copy: the source text must outlive the
      // tokens. The spelling includes quotes, braces and dots, which text leaves out.
      t.spelling = s_.substr(t.position, i_ - t.position);
      tokens.push_back(std::move(t));
    }
  }

 private:
  [[noreturn]] void fail(int code, const std::string& text, std::size_t at) const {
    // Offsets count from 0 inside, but the message counts from 1.
    throw ParseError{code, text + " at position " + std::to_string(at + 1)};
  }

  bool next(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  void scan(Token& t) {
    const char c = s_[i_];
    if (isLetter(c)) {
      while (i_ < s_.size() && (isLetter(s_[i_]) || isDigit(s_[i_]))) ++i_;
      t.kind = Tok::Identifier;
      return;
    }
    // A point starts a number only before a digit: .5 is a number, while .T. goes on to dotted().
    if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) return number(t);
    // From here the first byte is consumed, so the helpers below start behind the opening quote,
    // brace or dot. number() is called earlier because it needs that byte.
    ++i_;
    switch (c) {
      case '\'':
      case '"':
        return literal(t, c);
      case '[':
        return literal(t, ']');
      case '{':
        return dateLiteral(t);
      case '.':
        return dotted(t);
      case '(':
        t.kind = Tok::LeftParen;
        return;
      case ')':
        t.kind = Tok::RightParen;
        return;
      case ',':
        t.kind = Tok::Comma;
        return;
      case '+':
        t.kind = Tok::Plus;
        return;
      case '-':
        // The longer operator is tried first, so A->B gives an Arrow and not a Minus followed by a
        // Greater.
        t.kind = next('>') ? Tok::Arrow : Tok::Minus;
        return;
      case '*':
        t.kind = Tok::Star;
        return;
      case '/':
        t.kind = Tok::Slash;
        return;
      case '$':
        t.kind = Tok::Dollar;
        return;
      case '#':
        t.kind = Tok::NotEqual;
        return;
      case '=':
        t.kind = next('=') ? Tok::ExactEqual : Tok::Equal;
        return;
      case '<':
        // next() moves the cursor only on a match, so a failed test for '=' leaves the byte for
        // the test for '>'.
        t.kind = next('=') ? Tok::LessEqual : next('>') ? Tok::NotEqual : Tok::Less;
        return;
      case '>':
        t.kind = next('=') ? Tok::GreaterEqual : Tok::Greater;
        return;
      case '!':
        if (next('=')) {
          t.kind = Tok::NotEqual;
          return;
        }
        // A lone '!' is no operator here and ends in the error below; negation is written .NOT.
        break;
      default:
        break;
    }
    fail(e4unrecValue, "Unrecognized character '" + std::string(1, c) + "'", t.position);
  }

  void number(Token& t) {
    const std::size_t start = i_;
    while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
    // "5.AND." is 5 followed by .AND.: a point belongs to the number only
    // when no letter follows it.
    if (i_ < s_.size() && s_[i_] == '.' && !(i_ + 1 < s_.size() && isLetter(s_[i_ + 1]))) {
      // A trailing point is taken too: "5." is one token with 0 decimals, "1.25" has 2.
      ++i_;
      const std::size_t fraction = i_;
      while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
      t.decimals = static_cast<int>(i_ - fraction);
    }
    t.kind = Tok::Number;
    // Only digits and a point reach the conversion, as exponents are not part of a number: 1E5
    // scans as the number 1 and the identifier E5.
    const auto r =
        std::from_chars(s_.data() + start, s_.data() + i_, t.number, std::chars_format::fixed);
    if (r.ec != std::errc())
      fail(e4unrecValue, "Number " + std::string(s_.substr(start, i_ - start)) + " is out of range",
           t.position);
  }

  void literal(Token& t, char close) {
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != close)
      i_ += codepage::isLeadByte(static_cast<unsigned char>(s_[i_])) ? 2 : 1;
    // A lead byte at the very end moves the cursor one past the size, which is why the test is >=
    // and not ==.
    if (i_ >= s_.size())
      fail(e4unterminated, std::string("Unterminated text: no closing ") + close, t.position);
    t.kind = Tok::String;
    t.text.assign(s_.substr(start, i_ - start));
    ++i_;
  }

  // {^CCYY-MM-DD} (separators - / .) or {} for the blank date.
  void dateLiteral(Token& t) {
    const std::size_t close = s_.find('}', i_);
    if (close == std::string_view::npos)
      fail(e4unterminated, "Unterminated date: no closing }", t.position);
    std::string_view body = s_.substr(i_, close - i_);
    i_ = close + 1;
    t.kind = Tok::Date;
    while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
    while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
    // The blank date keeps the token's default julian of 0.
    if (body.empty()) return;
    int parts[3] = {0, 0, 0};
    // Eleven bytes are the caret, eight digits and two separators. Testing the size first keeps
    // every body[at] below in range.
    bool ok = body.size() == 11 && body[0] == '^';
    for (int p = 0, at = 1; ok && p < 3; ++p) {
      const int width = p == 0 ? 4 : 2;
      for (int k = 0; ok && k < width; ++k, ++at) {
        ok = isDigit(body[at]);
        // After a non-digit the sum is meaningless, but ok is then false and the parts go unused.
        parts[p] = parts[p] * 10 + (body[at] - '0');
      }
      if (ok && p < 2) {
        // Each separator is checked alone, so {^2024-01/31} is accepted.
        const char sep = body[at++];
        ok = sep == '-' || sep == '/' || sep == '.';
      }
    }
    if (!ok || !date::validYmd(parts[0], parts[1], parts[2]))
      fail(e4unrecValue,
           "Invalid date " + std::string(s_.substr(t.position, i_ - t.position)) +
               " (write {^CCYY-MM-DD})",
           t.position);
    t.julian = date::julianFromYmd(parts[0], parts[1], parts[2]);
  }

  // .T. .F. .Y. .N. .AND. .OR. .NOT. in any case.
  void dotted(Token& t) {
    const std::size_t start = i_;
    while (i_ < s_.size() && isLetter(s_[i_])) ++i_;
    std::string word;
    for (std::size_t k = start; k < i_; ++k) word += upper(s_[k]);
    // The closing dot is required and consumed here, so both ".AND" and ".." fail.
    if (!next('.') || word.empty())
      fail(e4unrecOperator, "Unrecognized operator or value '." + word + "'", t.position);
    if (word == "T" || word == "Y" || word == "F" || word == "N") {
      t.kind = Tok::Logical;
      t.truth = word == "T" || word == "Y";
    } else if (word == "AND") {
      t.kind = Tok::And;
    } else if (word == "OR") {
      t.kind = Tok::Or;
    } else if (word == "NOT") {
      t.kind = Tok::Not;
    } else {
      fail(e4unrecOperator, "Unrecognized operator or value '." + word + ".'", t.position);
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

std::vector<Token> tokenize(std::string_view source) {
  return Lexer(source).run();
}

}  // namespace xb::expr
