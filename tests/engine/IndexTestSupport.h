/*
 * Gives a test a uniquely named directory that lasts as long as its object, and turns bytes into
 * uppercase hex and back.
 */
#pragma once
// Small helpers shared by the index tests: a scratch folder and hex text.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace xbtest {

class IndexScratch {
 public:
  IndexScratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "xbindexXXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the writable buffer of tmpl.
    path_ = ::mkdtemp(tmpl.data());
  }
  ~IndexScratch() {
    std::error_code ec;
    // With an error_code, a failed removal doesn't throw out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string toHex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so 0xA4 indexes digits 10 and 4, not a negative place.
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

inline std::string fromHex(std::string_view hex) {
  std::string out;
  // An odd last digit is dropped: "A4B" gives one byte, 0xA4.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

}  // namespace xbtest
