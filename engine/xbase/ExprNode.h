#pragma once
#include <memory>
#include <vector>

#include "xbase/CodePage.h"
#include "xbase/ExprClock.h"
#include "xbase/RecordSource.h"
#include "xbase/Value.h"

// The compiled form of an expression: a tree of typed nodes. Every node keeps
// its own result slot and overwrites it on each evaluation, so evaluating the
// same expression for a million records reuses the same buffers.
namespace xb::expr {

// Static type of a node's result. Numbers, dates and date-times are 8 long
// (their key length), logicals 1; character lengths are bytes.
struct ResultType {
  char type = 'C';  // C N D L T
  int length = 0;
  int decimals = 0;
  bool wide = false;  // C holding UTF-16LE bytes (a W field)
};

// What evaluation needs besides the record.
struct EvalContext {
  CodePageId codePage = CodePageId::Cp950;
  const ExprClock* clock = nullptr;
};

class Node {
 public:
  explicit Node(const ResultType& type) : type_(type) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // The result for the record; valid until this node is evaluated again.
  virtual const Value& eval(const RecordSource& record) const = 0;
  // True when the result depends neither on the record nor on the clock.
  virtual bool isConstant() const = 0;
  // Adds the fields the result is worked out from (-1 for the deletion mark,
  // which stands for the record's state); false when the clock counts too.
  virtual bool fieldsRead(std::vector<int>& fields) const = 0;
  const ResultType& type() const { return type_; }
  // Levels of nodes down to the deepest leaf (evaluation recurses as deep).
  virtual int depth() const { return 1; }
  // Adds, in order, the character fields whose bytes joined are the result;
  // false unless the node is nothing but such fields and '+' between them.
  virtual bool joinsFields(std::vector<int>&) const { return false; }

 private:
  ResultType type_;
};

using NodePtr = std::unique_ptr<Node>;

class ConstantNode final : public Node {
 public:
  ConstantNode(const ResultType& type, Value value) : Node(type), value_(std::move(value)) {}
  const Value& eval(const RecordSource&) const override { return value_; }
  bool isConstant() const override { return true; }
  bool fieldsRead(std::vector<int>&) const override { return true; }

 private:
  Value value_;
};

class FieldNode final : public Node {
 public:
  FieldNode(const ResultType& type, int index) : Node(type), index_(index) {}
  const Value& eval(const RecordSource& record) const override;
  bool isConstant() const override { return false; }
  bool fieldsRead(std::vector<int>& fields) const override {
    fields.push_back(index_);
    return true;
  }
  bool joinsFields(std::vector<int>& fields) const override;

 private:
  int index_;
  mutable Value value_;
};

// An operator or function applied to its arguments. The routine evaluates
// the arguments it needs (so .AND., .OR. and IIF() skip the others) and
// writes the result into the node's slot.
class CallNode final : public Node {
 public:
  using Fn = void (*)(const CallNode& node, const RecordSource& record, Value& out);

  CallNode(const ResultType& type, Fn fn, std::vector<NodePtr> args, const EvalContext& context,
           bool recordDependent, bool readsClock = false)
      : Node(type),
        fn_(fn),
        args_(std::move(args)),
        context_(context),
        recordDependent_(recordDependent),
        readsClock_(readsClock),
        depth_(deepestArg() + 1) {}

  const Value& eval(const RecordSource& record) const override {
    fn_(*this, record, out_);
    return out_;
  }
  bool isConstant() const override;
  bool fieldsRead(std::vector<int>& fields) const override;
  int depth() const override { return depth_; }
  bool joinsFields(std::vector<int>& fields) const override;

  const Value& arg(int i, const RecordSource& record) const { return args_[i]->eval(record); }
  const Node& argNode(int i) const { return *args_[i]; }
  int argCount() const { return static_cast<int>(args_.size()); }
  const EvalContext& context() const { return context_; }

  // Constants fixed while parsing (widths, decimals, the operator's kind).
  int param[2] = {0, 0};

 private:
  Fn fn_;
  std::vector<NodePtr> args_;
  const EvalContext& context_;
  bool recordDependent_;
  bool readsClock_;
  int depth_;
  mutable Value out_;

  int deepestArg() const;
};

// Writers of result slots: they set the type and keep the text buffer's
// capacity for the next record.
void setText(Value& out, bool wide = false);  // type only: the caller fills out.text
void setNumber(Value& out, double number);
void setLogical(Value& out, bool truth);
void setDate(Value& out, std::int32_t julian);  // 0 = blank date
void setDateTime(Value& out, std::int32_t julian, std::int32_t millis);

// Order of two values of one non-character type (N D T L): <0, 0, >0.
int compareScalar(const Value& a, const Value& b, char type);

}  // namespace xb::expr
