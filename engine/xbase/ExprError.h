#pragma once
#include <string>

namespace xb::expr {

// A parse failure: one of the negative e4 codes and a text that names the
// problem and where it is. Thrown inside the parser only; Expression::parse
// turns it into its error outputs.
struct ParseError {
  int code;
  std::string text;
};

}  // namespace xb::expr
