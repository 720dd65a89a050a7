/*
 * Builds whole-value helpers on Read, Write and Seek, so a concrete stream supplies just those
 * three and gets its size, a full read and a full write from them.
 */
#pragma once
// A stream over the value of a blob field (memo text, binary data).
#include <string>

namespace ds {

class BlobStream {
 public:
  enum class Origin { Begin, Current, End };
  virtual ~BlobStream() = default;
  virtual long Read(char* buffer, long count) = 0;
  virtual long Write(const char* buffer, long count) = 0;
  virtual long Seek(long offset, Origin origin) = 0;

  // Measures by seeking to the end, then goes back, so a read under way keeps its position.
  long Size() {
    const long at = Seek(0, Origin::Current);
    const long end = Seek(0, Origin::End);
    Seek(at, Origin::Begin);
    return end;
  }
  // Starts at the beginning wherever the stream stood, and cuts the string to the count Read
  // returned.
  std::string ReadAll() {
    std::string out(static_cast<std::size_t>(Size()), '\0');
    Seek(0, Origin::Begin);
    out.resize(static_cast<std::size_t>(Read(out.data(), static_cast<long>(out.size()))));
    return out;
  }
  void WriteAll(const std::string& data) { Write(data.data(), static_cast<long>(data.size())); }
};

}  // namespace ds
