#pragma once
// The listening side of xbsrv: one thread per client (a client waiting for a
// lock waits in its own client, so no thread ever blocks another).
#include <string>

#include "ServerSettings.h"
#include "Session.h"

namespace xbsrv {

class Server {
 public:
  explicit Server(ServerContext& context) : context_(context) {}
  // Binds; false with `why` filled. The port taken is port() afterwards.
  bool listen(const std::string& host, const std::string& port, std::string& why);
  int port() const { return port_; }
  // Accepts clients until the process ends.
  void serve();

 private:
  ServerContext& context_;
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace xbsrv
