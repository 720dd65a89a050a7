#pragma once
#include <string>
#include <string_view>

namespace hub {

// Builds a text of up to 80 bytes and fits it into a width without splitting
// a double-byte character.
class mixStr00 {
 public:
  void setLen(int width) { width_ = width; }
  // Appended without its trailing blanks.
  void addStr(std::string_view text);
  // Appended as it is.
  void addSpc(std::string_view text) { source_ += text; }
  void resStr() { source_.clear(); }
  void process();
  const std::string& getStr() const { return result_; }

 private:
  std::string source_;
  std::string result_;
  int width_ = 0;
};

// A text of up to 79 bytes centred within its own length.
class CenterStr {
 public:
  void assign(std::string_view text);
  void process();
  const std::string& getStr() const { return text_; }

 private:
  std::string text_;
};

}  // namespace hub
