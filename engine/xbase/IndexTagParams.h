#pragma once
#include <string>

#include "xbase/IndexKey.h"

namespace xb {

// What a new tag is made of, as the file layer needs it.
struct IndexTagParams {
  std::string name;  // at most 10 characters; stored upper case
  int keyLength = 0;
  KeyKind kind = KeyKind::Character;
  bool unique = false;
  bool descending = false;
  std::string keyExpr;
  std::string forExpr;  // empty: every record
};

}  // namespace xb
