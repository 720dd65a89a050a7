// xbsrv: the engine server. Serves the tables of one data directory to the
// engine's clients (code4connect) on TCP; see ServerSettings.h for its
// options and README for running it.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>

#include "Server.h"
#include "ServerSettings.h"
#include "remote/Auth.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  std::string why;
  const auto settings = xbsrv::parseArguments(std::vector<std::string>(argv + 1, argv + argc), why);
  if (!settings) {
    std::fprintf(stderr,
                 "xbsrv: %s\nusage: xbsrv --data DIR --password-file FILE "
                 "[--listen HOST:PORT]\n",
                 why.c_str());
    return 2;
  }
  const auto password = xbsrv::readPasswordFile(settings->passwordFile, why);
  if (!password) {
    std::fprintf(stderr, "xbsrv: %s\n", why.c_str());
    return 2;
  }
  static std::mutex logLock;
  xbsrv::ServerContext context{xbsrv::DataDirectory(settings->dataDirectory),
                               xb::remote::randomBytes(xb::remote::kSaltBytes),
                               {},
                               [](const std::string& line) {
                                 std::lock_guard<std::mutex> hold(logLock);
                                 std::fprintf(stderr, "xbsrv: %s\n", line.c_str());
                               }};
  if (!xb::remote::deriveLoginKey(*password, context.salt, context.key)) {
    std::fprintf(stderr, "xbsrv: cannot derive the login key\n");
    return 1;
  }
  xbsrv::Server server(context);
  if (!server.listen(settings->host, settings->port, why)) {
    std::fprintf(stderr, "xbsrv: cannot listen on %s\n", why.c_str());
    return 1;
  }
  // The first line on standard output tells the port taken (tests start the
  // server on port 0 and read it).
  std::printf("xbsrv listening on %s:%d\n", settings->host.c_str(), server.port());
  std::fflush(stdout);
  context.log("serving " + context.data.root() + " on " + settings->host + ":" +
              std::to_string(server.port()));
  server.serve();
  return 1;
}
