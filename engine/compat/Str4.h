#pragma once
// Text classes of the old engine's class interface. A Str4 is a view on some
// bytes with a length; subclasses decide where the bytes live (a field of the
// record buffer, a date, a fixed buffer). Fixed-length texts are padded with
// blanks on assignment, variable-length ones take the length of what is
// assigned, up to their maximum.

class Str4 {
 public:
  virtual ~Str4();

  // The slots in the order the old kit had them.
  virtual operator long();             // the text read as a decimal number
  virtual int changed() { return 0; }  // called after every assignment
  virtual int decimals() { return 0; }
  virtual int isBinaryField() { return 0; }
  virtual unsigned long len() = 0;
  virtual unsigned long len1() { return len(); }
  virtual int lockCheck() { return 0; }  // a field locks its record before a change
  virtual unsigned long maximum() { return len(); }
  virtual char* ptr() = 0;
  virtual const char* ptr1() { return ptr(); }
  virtual const char* str();                        // NUL-terminated text
  virtual int setLen(unsigned long) { return -1; }  // -1: the length is fixed
  virtual int setMax(unsigned long) { return -1; }

  int assign(const char* text);
  int assign(const char* text, unsigned long length);
  int assign(Str4& other) { return assign(other.ptr1(), other.len1()); }
  void set(char c);  // every byte
  void trim();       // trailing blanks and NULs become the new length, or NULs when fixed
  void upper();      // ASCII letters only: trail bytes of double-byte texts stay
  void lower();
  int operator==(Str4& other);
  int operator!=(Str4& other) { return !(*this == other); }
  int operator<(Str4& other);
  operator double();

 private:
  // A text without a terminator (a fixed field) is copied here for str().
  char* terminated_ = nullptr;
  unsigned long terminatedSize_ = 0;

 protected:
  Str4() = default;
  Str4(const Str4&) {}
  Str4& operator=(const Str4&) { return *this; }
  const char* terminatedCopy(const char* bytes, unsigned long length);
  void releaseCopy();
};

// A text of up to 255 bytes in its own buffer.
class Str4large : public Str4 {
 public:
  Str4large() { buf_[0] = '\0'; }
  explicit Str4large(const char* text) {
    buf_[0] = '\0';
    assign(text);
  }
  Str4large(const Str4large& o) : Str4() { assign(o.buf_, o.length_); }
  Str4large& operator=(const Str4large& o) {
    if (this != &o) assign(o.buf_, o.length_);
    return *this;
  }
  unsigned long len() override { return length_; }
  unsigned long maximum() override { return sizeof buf_ - 1; }
  char* ptr() override { return buf_; }
  const char* str() override { return buf_; }
  int setLen(unsigned long n) override;

 private:
  char buf_[256];
  unsigned long length_ = 0;
};
