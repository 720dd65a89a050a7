#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/ExprError.h"
#include "xbase/ExprNode.h"

namespace xb::expr {

// The parser's view of one call (a function or an operator) while it types
// it: the typed arguments, and what the typing routine decides: the result
// type, the evaluation routine, constants fixed now. Errors throw ParseError
// with the call's name and position.
class CallSignature {
 public:
  CallSignature(std::string name, std::size_t position, const std::vector<NodePtr>& args,
                const RecordSource& schema)
      : name_(std::move(name)), position_(position), args_(args), schema_(schema) {}

  int count() const { return static_cast<int>(args_.size()); }
  const ResultType& arg(int i) const { return args_[i]->type(); }
  char type(int i) const { return arg(i).type; }
  bool isConstant(int i) const { return args_[i]->isConstant(); }

  // Argument i must be of this type; wide text only where allowed.
  void expect(int i, char type, bool allowWide = false) const;
  // Arguments a and b must be of one type (wide alike).
  void expectSame(int a, int b) const;
  // Argument i must be a constant whole number in [min, max].
  int constantInt(int i, int min, int max) const;
  // The value of argument i when it is a constant number.
  bool constantNumber(int i, double& value) const;

  [[noreturn]] void fail(int code, const std::string& text) const;
  const std::string& name() const { return name_; }
  static const char* typeName(const ResultType& t);

  ResultType result;
  CallNode::Fn fn = nullptr;
  int param[2] = {0, 0};
  bool recordDependent = false;  // reads the record's state or the clock
  bool readsClock = false;

 private:
  std::string name_;
  std::size_t position_;
  const std::vector<NodePtr>& args_;
  const RecordSource& schema_;
};

// Longest text a constant width may ask for (PADR, SPACE, STR ...).
inline constexpr int kMaxTextLength = 65535;

// A function the parser knows. type() checks the arguments and fills the
// signature's result, fn and params.
struct FunctionSpec {
  const char* name;
  int minArgs;
  int maxArgs;
  void (*type)(CallSignature& sig);
};

// Case-insensitive; null when there is no such function.
const FunctionSpec* findFunction(std::string_view name);

// The families, each in its own file.
std::span<const FunctionSpec> textFunctions();
std::span<const FunctionSpec> numberFunctions();
std::span<const FunctionSpec> dateFunctions();
std::span<const FunctionSpec> generalFunctions();

}  // namespace xb::expr
