#pragma once
#include <string_view>

#include "xbase/ExprNode.h"

namespace xb::expr {

// Builds the typed node tree of an expression against the fields of
// `schema`. Field names are resolved here, once; constant parts are
// evaluated here, once. `alias` is the table's own alias, the only one
// accepted before "->". Throws ParseError.
NodePtr parseExpression(std::string_view source, const RecordSource& schema,
                        const EvalContext& context, std::string_view alias);

}  // namespace xb::expr
