/*
 * Opens or creates the error-log table and keeps the field objects attached to it. bind() follows
 * every change of the table handle, so the fields never refer to a table that was replaced or
 * closed.
 */
#include "hublib/ErrLog1.h"

namespace hub {

namespace {

// The entry with a null name ends the list for d4create. The order must match the array in bind(),
// which pairs the two by index.
FIELD4INFO kFields[] = {
    {const_cast<char*>("SYS_ID"), 'C', 10, 0, 0},
    {const_cast<char*>("ERR_DAY"), 'D', 8, 0, 0},
    {const_cast<char*>("ERR_TIME"), 'C', 5, 0, 0},
    {const_cast<char*>("HUB_FILE"), 'C', 12, 0, 0},
    {const_cast<char*>("CUR_LINE"), 'C', 4, 0, 0},
    {const_cast<char*>("DBF_NAME"), 'C', 8, 0, 0},
    {const_cast<char*>("NTX_NAME"), 'C', 8, 0, 0},
    {const_cast<char*>("ERR_CODE"), 'C', 5, 0, 0},
    {const_cast<char*>("ERR_STR"), 'C', 50, 0, 0},
    {const_cast<char*>("DESC1"), 'C', 50, 0, 0},
    {const_cast<char*>("DESC2"), 'C', 50, 0, 0},
    {const_cast<char*>("DESC3"), 'C', 50, 0, 0},
    {const_cast<char*>("DEBUG_DIR"), 'C', 50, 0, 0},
    {const_cast<char*>("DEBUG_INFO"), 'C', 50, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

}  // namespace

ERR_LOG1& ERR_LOG1::operator=(const ERR_LOG1& other) {
  // Only the handle is copied; the fields are bound anew so that they belong to this object.
  if (this != &other) {
    data = other.data;
    bind();
  }
  return *this;
}

void ERR_LOG1::bind() {
  Field4* fields[] = {&SYS_ID,   &ERR_DAY,  &ERR_TIME,  &HUB_FILE,  &CUR_LINE,
                      &DBF_NAME, &NTX_NAME, &ERR_CODE,  &ERR_STR,   &DESC1,
                      &DESC2,    &DESC3,    &DEBUG_DIR, &DEBUG_INFO};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (data.isValid())
      fields[i]->init(data, kFields[i].name);
    else
      *fields[i] = Field4();
  }
}

int ERR_LOG1::open(Code4& cb) {
  const int safety = cb.safety;
  const int autoOpen = cb.autoOpen;
  cb.autoOpen = 0;
  // A missing table is an expected case here, so the failed open should not be reported as an
  // error.
  cb.errOpen = 0;
  data.data = d4open(&cb, "ERR_LOG1");
  if (!data.isValid()) {
    // With safety on, creation does not overwrite a file that exists but could not be opened.
    cb.safety = 1;
    // Clears the failed open, so that the code read below tells only how the creation went.
    cb.errorCode = 0;
    data.data = d4create(&cb, "ERR_LOG1", kFields, nullptr);
  }
  cb.errOpen = 1;
  cb.safety = safety;
  cb.autoOpen = autoOpen;
  const int code = cb.errorCode;
  if (code != 0 || !data.isValid()) {
    data.close();
    bind();
    // A null handle without an error code must still count as a failure.
    return code != 0 ? code : xb::e4create;
  }
  bind();
  return 0;
}

}  // namespace hub
