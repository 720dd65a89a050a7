#pragma once
// Tables of expression cases: each text must parse against the record and
// give the result type, static length and value (as show() writes it).
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "FakeRecord.h"
#include "xbase/Expression.h"

struct ExprCase {
  const char* source;
  char type;
  int length;
  std::string value;
};

inline void expectExprCases(const xb::RecordSource& record, std::span<const ExprCase> cases,
                            const xb::ExprClock* clock = nullptr, std::string_view alias = {}) {
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.source);
    std::string error;
    int code = 1;
    auto e = xb::Expression::parse(c.source, record, record.codePage(), error, code, clock, alias);
    ASSERT_NE(e, nullptr) << error;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(e->type(), c.type);
    EXPECT_EQ(e->length(), c.length);
    EXPECT_EQ(show(e->evaluate(record)), c.value);
  }
}
