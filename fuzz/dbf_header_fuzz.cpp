// Any bytes as a table header: parse must answer a code, never crash; a
// header it accepts must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "xbase/DbfHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  xb::DbfHeader header;
  std::string error;
  if (xb::dbfheader::parse(bytes, header, error) != 0) return 0;
  xb::DbfHeader again;
  if (xb::dbfheader::parse(xb::dbfheader::build(header), again, error) != 0) std::abort();
  if (again.fields.size() != header.fields.size() || again.recordLength != header.recordLength)
    std::abort();
  return 0;
}
