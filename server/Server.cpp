/*
 * Opens the listening socket and hands each accepted connection to a Session on a thread of its
 * own. listen() must succeed before serve(), which accepts on the descriptor it leaves in fd_. The
 * sessions share the one context_.
 */
#include "Server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "remote/Wire.h"

namespace xbsrv {

namespace {

std::string peerName(const sockaddr_storage& a) {
  char host[NI_MAXHOST] = "?";
  char port[NI_MAXSERV] = "?";
  getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, host, sizeof host, port, sizeof port,
              NI_NUMERICHOST | NI_NUMERICSERV);
  return std::string(host) + ":" + port;
}

}  // namespace

bool Server::listen(const std::string& host, const std::string& port, std::string& why) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* list = nullptr;
  if (int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &list); rc != 0) {
    why = host + ": " + gai_strerror(rc);
    return false;
  }
  // Takes the first address that can be bound and listened on; a failed one is closed and fd_
  // reset to -1, which keeps the loop going.
  for (addrinfo* ai = list; ai && fd_ < 0; ai = ai->ai_next) {
    fd_ = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd_ < 0) continue;
    int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd_, ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd_, 64) != 0) {
      why = host + ":" + port + ": " + std::strerror(errno);
      close(fd_);
      fd_ = -1;
    }
  }
  freeaddrinfo(list);
  if (fd_ < 0) return false;
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  // Asks the socket for its port, since a requested port 0 is replaced by the system's choice.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &len);
  const std::string name = peerName(bound);
  // Cuts at the last colon because an IPv6 host has colons itself: "::1:8951" gives 8951.
  port_ = std::atoi(name.substr(name.rfind(':') + 1).c_str());
  return true;
}

void Server::serve() {
  for (;;) {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    const int fd = accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) continue;
      context_.log(std::string("accept failed: ") + std::strerror(errno));
      return;
    }
    xb::remote::tuneSocket(fd);
    // The detached thread keeps using this and context_, so both must outlive the sessions.
    std::thread([this, fd, name = peerName(peer)] {
      Session session(fd, name, context_);
      session.run();
    }).detach();
  }
}

}  // namespace xbsrv
