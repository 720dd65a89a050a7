#pragma once
// One client of the server: the login, then its requests in order, each on
// the client's own engine instance. The tables it opens are the server's
// opens of the files, with their locks; when the client leaves or dies (the
// socket closes, or keep-alive finds it gone) every table is closed and every
// lock it held is released.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "DataDirectory.h"
#include "compat/Code4.h"
#include "compat/Data4.h"
#include "remote/Auth.h"
#include "remote/Protocol.h"
#include "remote/Wire.h"

namespace xbsrv {

struct ServerContext {
  DataDirectory data;
  std::string salt;
  xb::remote::LoginKey key{};
  std::function<void(const std::string&)> log;
};

class Session {
 public:
  Session(int fd, std::string peer, const ServerContext& context);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Serves the client until it leaves.
  void run();

 private:
  bool login();
  // Answers one request; false when the request is damaged.
  bool serve(const std::string& frame);
  int dispatch(xb::remote::Op op, std::uint32_t handle, xb::remote::Reader& in,
               xb::remote::Writer& out);
  void applySettings(xb::remote::Reader& in);

  int open(xb::remote::Reader& in, xb::remote::Writer& out);
  int create(xb::remote::Reader& in, xb::remote::Writer& out);
  // Lists a table opened or created for the client and describes it.
  int adopt(DATA4* d, xb::remote::Writer& out);
  void describe(std::uint32_t handle, DATA4* d, xb::remote::Writer& out);
  int refuse(int code, const std::string& why);

  int fd_;
  std::string peer_;
  std::string user_;
  const ServerContext& context_;
  CODE4* cb_;
  std::string errorText_;  // of the error reported during this request
  std::map<std::uint32_t, DATA4*> tables_;
  std::uint32_t next_ = 1;
};

}  // namespace xbsrv
