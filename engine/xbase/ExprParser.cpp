/*
 * Builds the expression tree by recursive descent. The Parser constructor tokenizes the whole
 * source, then one method per precedence level calls the next tighter one for its operands and
 * loops or recurses over its own operators. Operators and functions all end in call(), which types
 * the arguments, builds the node and folds it to a constant where it can, so folding runs from the
 * leaves upward. The methods share one token cursor and one nesting count, and the first problem
 * throws ParseError, which abandons the whole tree.
 */
#include "xbase/ExprParser.h"

#include "xbase/Codes.h"
#include "xbase/ExprError.h"
#include "xbase/ExprFunctions.h"
#include "xbase/ExprLexer.h"
#include "xbase/ExprOperators.h"

namespace xb::expr {
namespace {

// Only ASCII letters are folded, so "Cust" equals "CUST" while bytes outside a-z must match
// exactly. The size test comes first because the loop indexes b by the length of a.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// How a field's stored type reads in expressions.
bool fieldType(const FieldInfo& f, ResultType& t) {
  // On false, t is left unset and field() must raise the error instead of building a node.
  switch (f.type) {
    case 'C':
    case 'V':
    case 'Q':
      t = ResultType{'C', f.width, 0, false};
      return true;
    case 'W':
      t = ResultType{'C', f.width, 0, true};
      return true;
    case 'M':
    case 'G':
    case 'P':
      // Memo text has no fixed length: 0, so it cannot make a key alone.
      t = ResultType{'C', 0, 0, false};
      return true;
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y':
      // Type Y reads with 4 decimals whatever the field says; the other numeric types take the
      // field's own count. The length is 8 for all of them, not the stored width.
      t = ResultType{'N', 8, f.type == 'Y' ? 4 : f.decimals, false};
      return true;
    case 'D':
      t = ResultType{'D', 8, 0, false};
      return true;
    case 'T':
      t = ResultType{'T', 8, 0, false};
      return true;
    case 'L':
      t = ResultType{'L', 1, 0, false};
      return true;
    default:
      return false;
  }
}

// Deeper nesting is refused rather than risking the stack: parsing,
// evaluating and freeing a tree all recurse through its levels.
constexpr int kMaxDepth = 256;

// Good for one run: neither the cursor nor the nesting count is ever reset. Token references taken
// while parsing stay valid because tokens_ does not change after construction.
class Parser {
 public:
  Parser(std::string_view source, const RecordSource& schema, const EvalContext& context,
         std::string_view alias)
      : tokens_(tokenize(source)), schema_(schema), context_(context), alias_(alias) {}

  NodePtr run() {
    // Checked before descending, so that blank input gets its own message rather than the one
    // primary() gives for a missing operand.
    if (peek().kind == Tok::End) fail(e4complete, "Empty expression", peek());
    NodePtr node = orExpr();
    const Token& t = peek();
    // orExpr() stops at the first token it cannot use, so anything left over is an error: "A)"
    // reports the parenthesis, "A B" reports that an operator was expected before 'B'.
    if (t.kind == Tok::RightParen) fail(e4unrecOperator, "Unbalanced ')'", t);
    if (t.kind != Tok::End)
      fail(e4unrecOperator, "Operator expected before '" + std::string(t.spelling) + "'", t);
    return node;
  }

 private:
  const Token& peek() const { return tokens_[pos_]; }
  // The cursor never passes the last token: with 3 tokens it stops at index 2, and further calls
  // return that token again. peek() therefore needs no bounds check, and errors at the end of the
  // text still have a position.
  const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  bool accept(Tok kind) {
    if (peek().kind != kind) return false;
    take();
    return true;
  }

  [[noreturn]] void fail(int code, const std::string& text, const Token& at) const {
    // Token positions count from 0, messages from 1.
    throw ParseError{code, text + " at position " + std::to_string(at.position + 1)};
  }

  // Counts the parser's own recursion (parentheses, arguments, signs).
  class Nesting {
   public:
    explicit Nesting(Parser& p) : p_(p) {
      // Level 256 passes and level 257 throws. A throwing constructor skips the destructor,
      // leaving the count one too high, which no longer matters because the exception ends the
      // parse.
      if (++p_.nesting_ > kMaxDepth) p_.tooDeep(p_.peek());
    }
    ~Nesting() { --p_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& p_;
  };

  [[noreturn]] void tooDeep(const Token& at) const {
    fail(e4overflow, "Expression nested more than " + std::to_string(kMaxDepth) + " levels deep",
         at);
  }

  // A call of a typed operator or function; constant calls are evaluated
  // now and kept as their value.
  template <class TypeFn>
  NodePtr call(const std::string& name, const Token& at, std::vector<NodePtr> args, TypeFn typeFn) {
    CallSignature sig(name, at.position, args, schema_);
    // Must run before args is moved into the node, since typing looks at the arguments. It also
    // sets the result type, routine and parameters copied from sig below.
    typeFn(sig);
    auto node = std::make_unique<CallNode>(sig.result, sig.fn, std::move(args), context_,
                                           sig.recordDependent, sig.readsClock);
    node->param[0] = sig.param[0];
    node->param[1] = sig.param[1];
    // The nesting count cannot replace this test: A+B+C+... is parsed by a loop, without
    // recursion, yet each '+' puts the tree so far one level further down.
    if (node->depth() > kMaxDepth) tooDeep(at);
    if (!node->isConstant()) return node;
    // The schema stands in as the record here; a constant node reads nothing from it. In 2*3+N the
    // product becomes 6 before the '+' node is built, so evaluation per record does only the
    // addition.
    return std::make_unique<ConstantNode>(sig.result, node->eval(schema_));
  }

  NodePtr binary(BinaryOp op, const Token& at, NodePtr a, NodePtr b) {
    // Filled by push_back because an initializer list would have to copy the move-only node
    // pointers.
    std::vector<NodePtr> args;
    args.push_back(std::move(a));
    args.push_back(std::move(b));
    return call(std::string(at.spelling), at, std::move(args),
                [op](CallSignature& sig) { typeBinary(op, sig); });
  }

  NodePtr unary(UnaryOp op, const Token& at, NodePtr a) {
    std::vector<NodePtr> args;
    args.push_back(std::move(a));
    return call(std::string(at.spelling), at, std::move(args),
                [op](CallSignature& sig) { typeUnary(op, sig); });
  }

  // Precedence, loosest first: .OR., .AND., .NOT., comparisons, + -, * /,
  // unary signs.
  NodePtr orExpr() {
    // Each parenthesis and each function argument enters here, as does the expression itself. The
    // outermost call takes level 1, which leaves room for 255 nested parentheses.
    const Nesting nesting(*this);
    NodePtr left = andExpr();
    while (peek().kind == Tok::Or) {
      const Token& at = take();
      // The tree so far becomes the left operand, so equal operators group from the left. Moving
      // left out while andExpr() parses the right side is fine in either order, as andExpr() does
      // not touch it.
      left = binary(BinaryOp::Or, at, std::move(left), andExpr());
    }
    return left;
  }

  NodePtr andExpr() {
    NodePtr left = notExpr();
    while (peek().kind == Tok::And) {
      const Token& at = take();
      left = binary(BinaryOp::And, at, std::move(left), notExpr());
    }
    return left;
  }

  // Sits above the comparisons, so .NOT. A = B means .NOT. (A = B). It follows that .NOT. cannot
  // start the right side of a comparison without parentheses: A = .NOT. B fails in primary().
  NodePtr notExpr() {
    if (peek().kind != Tok::Not) return comparison();
    // This recursion bypasses orExpr(), so a run of .NOT. has to be counted here.
    const Nesting nesting(*this);
    const Token& at = take();
    return unary(UnaryOp::Not, at, notExpr());
  }

  // Writes op only when it answers true. '$' shares the level of '=' and the ordering operators.
  static bool comparisonOp(Tok kind, BinaryOp& op) {
    switch (kind) {
      case Tok::Equal:
        op = BinaryOp::Equal;
        return true;
      case Tok::ExactEqual:
        op = BinaryOp::ExactEqual;
        return true;
      case Tok::NotEqual:
        op = BinaryOp::NotEqual;
        return true;
      case Tok::Less:
        op = BinaryOp::Less;
        return true;
      case Tok::Greater:
        op = BinaryOp::Greater;
        return true;
      case Tok::LessEqual:
        op = BinaryOp::LessEqual;
        return true;
      case Tok::GreaterEqual:
        op = BinaryOp::GreaterEqual;
        return true;
      case Tok::Dollar:
        op = BinaryOp::Contains;
        return true;
      default:
        return false;
    }
  }

  NodePtr comparison() {
    NodePtr left = additive();
    BinaryOp op;
    // op has no value until comparisonOp() succeeds, and the body runs only then. A chain groups
    // from the left: A = B = C compares the logical result of A = B with C.
    while (comparisonOp(peek().kind, op)) {
      const Token& at = take();
      left = binary(op, at, std::move(left), additive());
    }
    return left;
  }

  NodePtr additive() {
    NodePtr left = multiplicative();
    while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
      const Token& at = take();
      const BinaryOp op = at.kind == Tok::Plus ? BinaryOp::Add : BinaryOp::Subtract;
      // The right side is parsed one level tighter, not by additive() itself; that is what makes
      // 5-3-1 come out as (5-3)-1 = 1 and not 5-(3-1) = 3.
      left = binary(op, at, std::move(left), multiplicative());
    }
    return left;
  }

  NodePtr multiplicative() {
    NodePtr left = signed_();
    while (peek().kind == Tok::Star || peek().kind == Tok::Slash) {
      const Token& at = take();
      const BinaryOp op = at.kind == Tok::Star ? BinaryOp::Multiply : BinaryOp::Divide;
      left = binary(op, at, std::move(left), signed_());
    }
    return left;
  }

  // Signs bind tighter than '*', so -2*3 is (-2)*3, and 2*-3 needs no parentheses because each
  // factor is read here. Repeated signs recurse and are counted like .NOT.
  NodePtr signed_() {
    if (peek().kind != Tok::Minus && peek().kind != Tok::Plus) return primary();
    const Nesting nesting(*this);
    const Token& at = take();
    return unary(at.kind == Tok::Minus ? UnaryOp::Negate : UnaryOp::Plus, at, signed_());
  }

  NodePtr primary() {
    // Taken before it is known to be usable; the error cases below report this token.
    const Token& t = take();
    switch (t.kind) {
      case Tok::Number: {
        Value v = Value::numeric(t.number);
        return std::make_unique<ConstantNode>(ResultType{'N', 8, t.decimals, false}, std::move(v));
      }
      case Tok::String:
        // The static length is the literal's byte count: 'abc' gives 3.
        return std::make_unique<ConstantNode>(
            ResultType{'C', static_cast<int>(t.text.size()), 0, false}, Value::character(t.text));
      case Tok::Logical:
        return std::make_unique<ConstantNode>(ResultType{'L', 1, 0, false},
                                              Value::logical(t.truth));
      case Tok::Date: {
        Value v;
        setDate(v, t.julian);
        return std::make_unique<ConstantNode>(ResultType{'D', 8, 0, false}, std::move(v));
      }
      case Tok::LeftParen: {
        NodePtr inner = orExpr();
        // A missing ')' is reported at its opening '(', so "(1+2" names position 1 rather than the
        // end of the text.
        if (!accept(Tok::RightParen)) missingRight(t);
        return inner;
      }
      case Tok::Identifier:
        // The next token alone decides, so a field may share a function's name: it is read as a
        // field unless '(' follows.
        if (peek().kind == Tok::LeftParen) return function(t);
        if (peek().kind == Tok::Arrow) return aliased(t);
        return field(t, t);
      case Tok::End:
        fail(e4complete, "Expression ends where a value is expected", t);
      default:
        fail(e4unrecValue, "Value expected instead of '" + std::string(t.spelling) + "'", t);
    }
  }

  [[noreturn]] void missingRight(const Token& open) const {
    fail(e4rightMissing, "Missing ')' for the '('", open);
  }

  NodePtr aliased(const Token& alias) {
    take();  // ->
    const Token& name = take();
    if (name.kind != Tok::Identifier) fail(e4dataName, "Field name expected after '->'", name);
    // With no alias given, every ALIAS-> prefix is refused. The test that a name follows the arrow
    // comes first, so that error wins when both apply.
    if (alias_.empty() || !sameName(alias.spelling, alias_))
      fail(e4dataName, "Unknown alias " + std::string(alias.spelling), alias);
    return field(name, alias);
  }

  // at is where an unknown name is reported: the alias token for ALIAS->FIELD, otherwise the name
  // itself.
  NodePtr field(const Token& name, const Token& at) {
    const int index = schema_.fieldIndex(name.spelling);
    ResultType t;
    // The index is tested first so that fieldInfo() is never asked for a negative one. A field of
    // type '0' gets the same "Unknown field" answer as a missing name; other unusable types get a
    // type error.
    if (index < 0 || !fieldType(schema_.fieldInfo(index), t)) {
      if (index >= 0 && schema_.fieldInfo(index).type != '0')
        fail(e4typeSub,
             "Field " + std::string(name.spelling) + " has a type expressions cannot use", name);
      fail(e4dataName, "Unknown field " + std::string(name.spelling), at);
    }
    return std::make_unique<FieldNode>(t, index);
  }

  NodePtr function(const Token& name) {
    const Token& open = take();
    const FunctionSpec* spec = findFunction(name.spelling);
    if (!spec) fail(e4unrecFunction, "Unknown function " + std::string(name.spelling) + "()", name);
    std::vector<NodePtr> args;
    if (!accept(Tok::RightParen)) {
      for (;;) {
        // An argument must follow each comma, so F(1,) fails in primary() on the ')'.
        args.push_back(orExpr());
        if (accept(Tok::RightParen)) break;
        // Tested before the comma so that an unclosed call is blamed on its '(' and not on a
        // missing separator.
        if (peek().kind == Tok::End) missingRight(open);
        if (!accept(Tok::Comma))
          fail(e4commaExpected,
               "',' or ')' expected instead of '" + std::string(peek().spelling) + "'", peek());
      }
    }
    const int n = static_cast<int>(args.size());
    // Must precede call(): the type routines read their required arguments without checking the
    // count. SUBSTR('A') stops here with "SUBSTR() takes 2 to 3 arguments, not 1".
    if (n < spec->minArgs || n > spec->maxArgs) {
      std::string wanted = std::to_string(spec->minArgs);
      if (spec->maxArgs != spec->minArgs) wanted += " to " + std::to_string(spec->maxArgs);
      fail(e4numParms,
           std::string(spec->name) + "() takes " + wanted + " argument" +
               (spec->maxArgs == 1 && spec->minArgs == 1 ? "" : "s") + ", not " + std::to_string(n),
           name);
    }
    return call(spec->name, name, std::move(args), spec->type);
  }

  std::vector<Token> tokens_;
  // Index of the next unread token, always below tokens_.size().
  std::size_t pos_ = 0;
  int nesting_ = 0;
  const RecordSource& schema_;
  const EvalContext& context_;
  std::string_view alias_;
};

}  // namespace

NodePtr parseExpression(std::string_view source, const RecordSource& schema,
                        const EvalContext& context, std::string_view alias) {
  return Parser(source, schema, context, alias).run();
}

}  // namespace xb::expr
