#pragma once

#include <stdexcept>

namespace rpt {

// The report pack's own failures (a bad layout, no printer, an unwritable
// file, text a barcode cannot carry); the print windows show the message.
class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace rpt
