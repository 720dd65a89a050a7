/*
 * Converts UTF-8 text to code page 950 through iconv, one stack buffer at a time. A thread builds
 * its converter on its first call and reuses the descriptor afterwards, so calls on different
 * threads share no conversion state.
 */
#include "calendar/Big5Text.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace cal {

namespace {

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

class Converter {
 public:
  Converter() : handle_(iconv_open("CP950", "UTF-8")) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error("no UTF-8 to CP950 conversion available");
    }
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::string Convert(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t result = iconv(handle_, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, outPtr);
      // E2BIG only means that the buffer is full: iconv has already advanced in and inLeft, so the
      // next round carries on from there.
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
        // Unmappable or broken input: one '?' per character, then go on.
        std::size_t skip = Utf8SequenceLength(static_cast<unsigned char>(*in));
        // A character cut off at the end of the text would otherwise make the unsigned inLeft wrap
        // around.
        if (skip > inLeft) skip = inLeft;
        out.push_back('?');
        in += skip;
        inLeft -= skip;
        // Puts the descriptor back into its initial state before the next character.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::string ToBig5(std::string_view utf8) {
  // One descriptor per thread: iconv keeps shift state in it.
  thread_local Converter converter;
  return converter.Convert(utf8);
}

}  // namespace cal
