// Any bytes as a table file: when the header is accepted, every field of
// every record decodes to a value and a text (fields of every type, null
// flags, memo pointers), never a crash or a read outside the record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/DbfHeader.h"
#include "xbase/FieldCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  xb::DbfHeader header;
  std::string error;
  if (xb::dbfheader::parse(bytes, header, error) != 0) return 0;
  std::string text;
  std::uint32_t block = 0;
  for (std::size_t at = header.headerLength; at + header.recordLength <= size;
       at += header.recordLength) {
    // Each record in its own buffer, so that a read past it is seen.
    const std::vector<char> record(
        bytes.begin() + static_cast<std::ptrdiff_t>(at),
        bytes.begin() + static_cast<std::ptrdiff_t>(at) + header.recordLength);
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
      const xb::FieldInfo& f = header.fields[i];
      const char* p = record.data() + f.offset;
      if (f.isMemo())
        xb::fieldcodec::memoBlock(f, p, block);
      else
        xb::fieldcodec::value(f, p);
      xb::fieldcodec::text(f, p, xb::CodePageId::Cp950, text);
      if (header.hasNullFlags) xb::fieldcodec::nullBit(header.nullFlags, f.nullBit, record.data());
    }
  }
  return 0;
}
