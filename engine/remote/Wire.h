#pragma once
// Bytes of the engine server's frames: little-endian numbers, texts and byte
// strings with a 4-byte length, and whole frames over a socket.
#include <cstdint>
#include <string>
#include <string_view>

namespace xb::remote {

class Writer {
 public:
  Writer& u8(std::uint8_t v);
  Writer& u32(std::uint32_t v);
  Writer& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  Writer& f64(double v);
  Writer& bytes(std::string_view v);  // length first
  Writer& raw(std::string_view v);    // as it is (the reader knows the length)
  const std::string& data() const { return data_; }
  std::string& data() { return data_; }

 private:
  std::string data_;
};

// Reads what a Writer wrote. A read past the end gives zeros or empty texts
// and leaves good() false, so a short frame is noticed once at the end.
class Reader {
 public:
  explicit Reader(std::string_view data) : rest_(data) {}
  std::uint8_t u8();
  std::uint32_t u32();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  double f64();
  std::string bytes();
  std::string_view raw(std::size_t n);
  bool good() const { return good_; }
  bool atEnd() const { return rest_.empty(); }

 private:
  bool take(std::size_t n, std::string_view& out);
  std::string_view rest_;
  bool good_ = true;
};

// Both ends of a connection: no delay for small frames, and keep-alive, so
// that a peer that vanished without closing (power cut, cable) is noticed
// within about 50 seconds.
void tuneSocket(int fd);

// Sends one frame; false when the peer is gone.
bool sendFrame(int fd, std::string_view body);
// Receives one frame; false when the peer closed, the socket failed or the
// frame is larger than kMaxFrame.
bool receiveFrame(int fd, std::string& body);

}  // namespace xb::remote
