// Any bytes as a .FPT memo file: the header check and the reads of every
// block answer a memo or e4memoCorrupt, never a crash or a read past the
// file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFile.h"
#include "xbase/Codes.h"
#include "xbase/MemoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  xb::MemoFile memo;
  std::string error;
  if (memo.open(file.path(), false, error) != 0) return 0;
  const std::uint64_t blocks = size / memo.blockSize() + 2;
  std::string out;
  for (std::uint64_t b = 0; b < blocks && b < 4096; ++b) {
    const auto block = static_cast<std::uint32_t>(b);
    std::uint32_t length = 0;
    const int lengthRc = memo.length(block, length, error);
    const int readRc = memo.read(block, out, error);
    if (readRc == 0 && block != 0 && out.size() + 8 > size) std::abort();
    if (lengthRc == 0 && readRc == 0 && block != 0 && out.size() != length) std::abort();
    if (readRc != 0 && readRc != xb::e4memoCorrupt) std::abort();
  }
  memo.read(0xFFFFFFFFu, out, error);
  return 0;
}
