/*
 * Implements reading, assigning, trimming, case change and comparison once for all text classes,
 * on top of the virtual ptr, len and setLen of a subclass. What setLen answers tells assign and
 * trim whether the length can follow the content or the rest must be filled. Writers work in place
 * in the subclass's bytes, while str() of the base class answers a private terminated copy.
 */
#include "compat/Str4.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

Str4::~Str4() {
  releaseCopy();
}

// The bytes may lack a terminator, so strtol gets a copy. Reading stops at the first character
// that does not fit: 12.5 gives 12, and a blank text gives 0.
Str4::operator long() {
  const std::string text(ptr1(), len1());
  return std::strtol(text.c_str(), nullptr, 10);
}

Str4::operator double() {
  const std::string text(ptr1(), len1());
  return std::strtod(text.c_str(), nullptr);
}

// The buffer is reused while it is large enough: after 10 bytes it holds 11, and a text of 4 fits
// without a new one. The result is valid until the next call or the end of the object.
const char* Str4::terminatedCopy(const char* bytes, unsigned long length) {
  if (terminatedSize_ < length + 1) {
    releaseCopy();
    terminated_ = new char[length + 1];
    terminatedSize_ = length + 1;
  }
  std::memcpy(terminated_, bytes, length);
  terminated_[length] = '\0';
  return terminated_;
}

void Str4::releaseCopy() {
  delete[] terminated_;
  terminated_ = nullptr;
  terminatedSize_ = 0;
}

const char* Str4::str() {
  return terminatedCopy(ptr1(), len1());
}

int Str4::assign(const char* text) {
  return assign(text, text ? std::strlen(text) : 0);
}

// A refused lock returns -1 before a byte changes, and text beyond the maximum is cut off. In a
// fixed width of 10, abc is copied and 7 blanks follow.
int Str4::assign(const char* text, unsigned long length) {
  if (lockCheck() < 0) return -1;
  const unsigned long n = std::min(length, maximum());
  if (setLen(n) == 0) {
    // memmove, because the text may overlap the object's own bytes.
    if (n) std::memmove(ptr(), text, n);
  } else {
    const unsigned long width = len();
    const unsigned long copied = std::min(n, width);
    if (copied) std::memmove(ptr(), text, copied);
    std::memset(ptr() + copied, ' ', width - copied);
  }
  return changed();
}

void Str4::set(char c) {
  std::memset(ptr(), c, len());
  changed();
}

void Str4::trim() {
  unsigned long n = len();
  char* p = ptr();
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
  // In a fixed width the tail becomes NULs: ab with two blanks turns into ab with two NULs.
  if (setLen(n) != 0) std::memset(p + n, '\0', len() - n);
}

void Str4::upper() {
  char* p = ptr();
  const unsigned long n = len();
  for (unsigned long i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    // A trail byte can have the value of a letter. The bytes 0x81 0x61 0x61 become 0x81 0x61 0x41:
    // the pair stays and the single letter is raised.
    if (c >= 0x81 && c <= 0xFE) {
      ++i;  // a lead byte: its trail byte is no letter
      continue;
    }
    if (c >= 'a' && c <= 'z') p[i] = static_cast<char>(c - 'a' + 'A');
  }
  changed();
}

void Str4::lower() {
  char* p = ptr();
  const unsigned long n = len();
  for (unsigned long i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c >= 0x81 && c <= 0xFE) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') p[i] = static_cast<char>(c - 'A' + 'a');
  }
  changed();
}

int Str4::operator==(Str4& other) {
  return len1() == other.len1() && std::memcmp(ptr1(), other.ptr1(), len1()) == 0;
}

// When the common part is equal the shorter text is less, so ab comes before abc.
int Str4::operator<(Str4& other) {
  const unsigned long a = len1(), b = other.len1();
  const int c = std::memcmp(ptr1(), other.ptr1(), std::min(a, b));
  return c < 0 || (c == 0 && a < b);
}

// The maximum is one less than the buffer, so the terminator fits even at 255, and str() can
// answer the buffer directly.
int Str4large::setLen(unsigned long n) {
  if (n > maximum()) return -1;
  length_ = n;
  buf_[n] = '\0';
  return 0;
}
