/*
 * Carries requests to the engine server over one socket, one at a time. open() dials, checks the
 * greeting and runs the login under a time limit, then hands over a link that waits without limit.
 * exchange() frames a request and splits its answer. A failed transfer or an unreadable answer
 * closes the socket for good, and fd_ below 0 is how the rest of the code sees a lost link.
 */
#include "remote/RemoteLink.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "remote/Auth.h"
#include "remote/Wire.h"
#include "xbase/Codes.h"

namespace xb::remote {

namespace {

constexpr int kConnectMillis = 10000;

// A connected socket or -1, waiting at most kConnectMillis per address.
int dial(const ServerAddress& a, std::string& detail) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_family = AF_UNSPEC;
  addrinfo* list = nullptr;
  if (int rc = getaddrinfo(a.host.c_str(), a.port.c_str(), &hints, &list); rc != 0) {
    detail = a.host + ": " + gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  // Addresses are tried in the order getaddrinfo gave them until one connects. A later failure
  // overwrites detail, so the caller reads about the last address that failed.
  for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
    fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) continue;
    int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      // Stays ETIMEDOUT unless poll reports the socket ready; then SO_ERROR gives the real outcome
      // of the connect, 0 for success.
      int error = ETIMEDOUT;
      if (poll(&p, 1, kConnectMillis) == 1) {
        socklen_t len = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
      }
      rc = error == 0 ? 0 : -1;
      errno = error;
    }
    if (rc != 0) {
      detail = a.host + ":" + a.port + ": " + std::strerror(errno);
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(list);
  if (fd >= 0) {
    // Non-blocking mode served only the timed connect. The frame functions are used on a blocking
    // socket from here on.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    tuneSocket(fd);
  }
  return fd;
}

// The login itself must not hang on a silent peer.
void setTimeout(int fd, int millis) {
  timeval tv{millis / 1000, (millis % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

RemoteLink::~RemoteLink() {
  drop();
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

void RemoteLink::drop() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int RemoteLink::open(const ServerAddress& address, std::string_view user,
                     std::string_view processId, std::string_view password,
                     std::unique_ptr<RemoteLink>& out, std::string& detail) {
  const int fd = dial(address, detail);
  if (fd < 0) return e4connect;
  std::unique_ptr<RemoteLink> link(new RemoteLink);
  // From here the link owns the socket, so every early return below closes it through the
  // destructor.
  link->fd_ = fd;
  setTimeout(fd, kConnectMillis);

  std::string frame;
  if (!receiveFrame(fd, frame)) {
    detail = "no greeting from " + address.host + ":" + address.port;
    return e4connect;
  }
  Reader hello(frame);
  const std::string magic = hello.bytes();
  const std::uint32_t version = hello.u32();
  const std::string salt = hello.bytes();
  const std::string serverNonce = hello.bytes();
  if (!hello.good() || magic != kMagic || version != kVersion ||
      serverNonce.size() != kNonceBytes) {
    detail = address.host + ":" + address.port + " is not an engine server of this version";
    return e4connect;
  }
  LoginKey key{};
  if (!deriveLoginKey(password, salt, key)) {
    detail = "cannot derive the login key";
    return e4connect;
  }
  const std::string clientNonce = randomBytes(kNonceBytes);
  Writer login;
  login.bytes(user).bytes(processId).bytes(clientNonce);
  login.bytes(loginProof(key, Side::Client, serverNonce, clientNonce, user, processId));
  if (!sendFrame(fd, login.data()) || !receiveFrame(fd, frame)) {
    detail = "the server closed the connection during the login";
    return e4refused;
  }
  Reader answer(frame);
  const int rc = answer.i32();
  const std::string proof = answer.bytes();
  if (rc != 0) {
    detail = "the server refused the login";
    return e4refused;
  }
  // The server's proof covers this login's fresh client nonce, so one kept from an earlier login
  // does not match. The link is handed out only after this check.
  if (!sameProof(proof, loginProof(key, Side::Server, serverNonce, clientNonce, user, processId))) {
    detail = "the server could not prove that it knows the password";
    return e4refused;
  }
  // Zero removes the limit again: an ordinary request may take longer than the login is allowed
  // to.
  setTimeout(fd, 0);
  out = std::move(link);
  return 0;
}

bool RemoteLink::exchange(Op op, std::uint32_t handle, const Settings& settings,
                          std::string_view args, Answer& out) {
  if (fd_ < 0) return false;
  Writer w;
  w.u8(static_cast<std::uint8_t>(op)).u32(handle);
  // Settings travel only with the first request and after a change. Otherwise the flag is 0 and
  // the server goes on with the last ones it received.
  const bool send = !settingsSent_ || settings != sent_;
  w.u8(send ? 1 : 0);
  if (send)
    for (std::int32_t v : settings) w.i32(v);
  w.raw(args);
  std::string frame;
  ++requests_;
  if (!sendFrame(fd_, w.data()) || !receiveFrame(fd_, frame)) {
    // After a partial transfer the next bytes could belong to the old answer, so the connection
    // cannot be used again.
    drop();
    return false;
  }
  // Noted only once an answer has arrived.
  sent_ = settings;
  settingsSent_ = true;
  Reader r(frame);
  out.rc = r.i32();
  out.error = r.i32();
  out.errorText = r.bytes();
  if (!r.good()) {
    drop();
    return false;
  }
  // The body starts after 12 bytes (two 4-byte codes and the text's 4-byte length) plus the text.
  // With a 5-byte text, a 40-byte frame has its body at 17, 23 bytes long.
  out.body = frame.substr(frame.size() - (frame.size() - 12 - out.errorText.size()));
  return true;
}

std::string RemoteLink::newImageFolder() {
  if (folder_.empty()) {
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards. The folder is made on first use; tables then get subfolders 1, 2 and so on.
    std::string pattern = (std::filesystem::temp_directory_path() / "xbclient-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    folder_ = pattern;
  }
  const std::string dir = folder_ + "/" + std::to_string(++images_);
  return ::mkdir(dir.c_str(), 0700) == 0 ? dir : std::string();
}

}  // namespace xb::remote
