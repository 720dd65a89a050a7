#pragma once
// Which engine server a server id names. In this order:
//  1. a line "id host:port" (or "id host") of the servers file, the id
//     compared without regard to case; the file is the one named by the
//     environment variable XBSRV_SERVERS, else ~/.config/xbsrv/servers, else
//     /etc/xbsrv/servers ('#' starts a comment);
//  2. the id itself as "host:port" ("[v6address]:port" for IPv6);
//  3. the id as a host name, on the default port (kDefaultPort).
// An empty id is "localhost".
#include <optional>
#include <string>
#include <string_view>

namespace xb::remote {

struct ServerAddress {
  std::string host;
  std::string port;
};

// The servers file that applies now (may not exist).
std::string serversFile();
// Nullopt when the id is not a usable name (bad port, stray characters).
std::optional<ServerAddress> resolveServerId(std::string_view id);
// "host:port" parsed; nullopt when it has no valid port.
std::optional<ServerAddress> parseHostPort(std::string_view text);

}  // namespace xb::remote
