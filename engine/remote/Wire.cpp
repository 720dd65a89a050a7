/*
 * Encodes values into a frame's body, decodes them again, and moves whole frames over a socket.
 * sendFrame puts the body's length in front; receiveFrame reads that length, then exactly as many
 * bytes. The bytes carry no type marks, so a Reader must ask for values in the order the Writer
 * added them. A Reader only views the body, which must outlive it.
 */
#include "remote/Wire.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "remote/Protocol.h"

namespace xb::remote {

Writer& Writer::u8(std::uint8_t v) {
  data_.push_back(static_cast<char>(v));
  return *this;
}

Writer& Writer::u32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) data_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return *this;
}

Writer& Writer::f64(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  u32(static_cast<std::uint32_t>(bits));
  return u32(static_cast<std::uint32_t>(bits >> 32));
}

Writer& Writer::bytes(std::string_view v) {
  u32(static_cast<std::uint32_t>(v.size()));
  return raw(v);
}

Writer& Writer::raw(std::string_view v) {
  data_.append(v);
  return *this;
}

// Failure sticks: after one short read each later one fails too, even if enough bytes are left for
// it.
bool Reader::take(std::size_t n, std::string_view& out) {
  if (!good_ || rest_.size() < n) {
    good_ = false;
    out = {};
    return false;
  }
  out = rest_.substr(0, n);
  rest_.remove_prefix(n);
  return true;
}

std::uint8_t Reader::u8() {
  std::string_view b;
  return take(1, b) ? static_cast<std::uint8_t>(b[0]) : 0;
}

std::uint32_t Reader::u32() {
  std::string_view b;
  if (!take(4, b)) return 0;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
  return v;
}

double Reader::f64() {
  // Two statements fix the order, low half first as the Writer sent it; within one expression the
  // calls could run in either order.
  const std::uint64_t low = u32();
  const std::uint64_t high = u32();
  const std::uint64_t bits = low | (high << 32);
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::string Reader::bytes() {
  const std::uint32_t n = u32();
  std::string_view b;
  // A length beyond the rest of the frame fails in take, before any string of that size is made.
  return take(n, b) ? std::string(b) : std::string();
}

std::string_view Reader::raw(std::size_t n) {
  std::string_view b;
  take(n, b);
  return b;
}

namespace {

bool sendAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    // send may accept only part of the data, hence the loop. Without MSG_NOSIGNAL a closed peer
    // would raise SIGPIPE, which by default ends the process.
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool receiveAll(int fd, char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::recv(fd, p, n, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

}  // namespace

void tuneSocket(int fd) {
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  // The first probe goes out after 30 idle seconds, then 4 probes 5 seconds apart: 30 + 4 * 5 =
  // 50.
  int idle = 30, interval = 5, count = 4;
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool sendFrame(int fd, std::string_view body) {
  Writer head;
  head.u32(static_cast<std::uint32_t>(body.size()));
  // One buffer, one send: small requests leave in one segment.
  std::string frame = head.data();
  frame.append(body);
  return sendAll(fd, frame.data(), frame.size());
}

bool receiveFrame(int fd, std::string& body) {
  char head[4];
  if (!receiveAll(fd, head, sizeof head)) return false;
  Reader r(std::string_view(head, sizeof head));
  const std::uint32_t n = r.u32();
  // Tested before the resize, so a senseless length allocates nothing. The body stays unread in
  // the socket, so the stream is no longer at a frame boundary after this.
  if (n > kMaxFrame) return false;
  body.resize(n);
  return n == 0 || receiveAll(fd, body.data(), n);
}

}  // namespace xb::remote
