#pragma once
#include "compat/Data4.h"

namespace hub {

// The error-log table ERR_LOG1 (no index) with a field object per field.
class ERR_LOG1 {
 public:
  ERR_LOG1() = default;
  ERR_LOG1(const ERR_LOG1& other) { *this = other; }
  ERR_LOG1& operator=(const ERR_LOG1& other);
  // The table stays open: it belongs to the engine object.
  ~ERR_LOG1() = default;

  // Opens the table in the working folder, creating it when it cannot be
  // opened, and binds the fields. 0, or the engine's error code (the table
  // handle is then null).
  int open(Code4& cb);

  Data4 data;
  Field4 SYS_ID, ERR_DAY, ERR_TIME, HUB_FILE, CUR_LINE, DBF_NAME, NTX_NAME, ERR_CODE, ERR_STR,
      DESC1, DESC2, DESC3, DEBUG_DIR, DEBUG_INFO;

 private:
  void bind();
};

}  // namespace hub
