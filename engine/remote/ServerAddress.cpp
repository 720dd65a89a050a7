/*
 * Turns a server id into a host and a port, both kept as text. resolveServerId reads the servers
 * file from the top and falls back to the id itself when no line matches. Both ways end in
 * hostOnlyOrPair, so a file entry and a typed id obey the same address rules. The file is read
 * anew on each call, so an edit counts from the next resolution.
 */
#include "remote/ServerAddress.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "remote/Protocol.h"
#include "xbase/PathCase.h"

namespace xb::remote {

namespace {

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// The five-digit cap keeps v at 99999 or less, so the sum cannot overflow; "70000" passes the loop
// and fails the range test.
bool validPort(std::string_view p) {
  if (p.empty() || p.size() > 5) return false;
  long v = 0;
  for (char c : p) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return v >= 1 && v <= 65535;
}

// Host names and addresses only: nothing that a resolver might read as
// something else.
bool validHost(std::string_view h) {
  if (h.empty() || h.size() > 253) return false;
  for (char c : h) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<ServerAddress> hostOnlyOrPair(std::string_view text) {
  if (auto pair = parseHostPort(text)) return pair;
  // A colon here means that parseHostPort refused the text, so "db:70000" is an error and not a
  // host name on the default port.
  if (!validHost(text) || text.find(':') != std::string_view::npos) return std::nullopt;
  return ServerAddress{std::string(text), std::to_string(kDefaultPort)};
}

}  // namespace

std::string serversFile() {
  if (const char* env = std::getenv("XBSRV_SERVERS"); env && *env) return env;
  if (const char* home = std::getenv("HOME"); home && *home) {
    std::string own = std::string(home) + "/.config/xbsrv/servers";
    std::error_code ec;
    // With the error_code overload a failed check throws nothing and counts as absent, which leads
    // on to the system-wide file.
    if (std::filesystem::exists(own, ec)) return own;
  }
  return "/etc/xbsrv/servers";
}

std::optional<ServerAddress> parseHostPort(std::string_view text) {
  text = trim(text);
  std::string_view host;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return std::nullopt;
    // For "[::1]:5000" close is 4, so the host is the 3 characters from 1, "::1", and the port
    // starts at 6.
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || text.find(':') != colon) return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (!validHost(host) || !validPort(port)) return std::nullopt;
  return ServerAddress{std::string(host), std::string(port)};
}

std::optional<ServerAddress> resolveServerId(std::string_view id) {
  id = trim(id);
  if (id.empty()) id = "localhost";
  std::ifstream in(serversFile());
  std::string line;
  while (std::getline(in, line)) {
    std::string_view l = line;
    if (const auto hash = l.find('#'); hash != std::string_view::npos) l = l.substr(0, hash);
    l = trim(l);
    const auto gap = l.find_first_of(" \t");
    if (gap == std::string_view::npos) continue;
    if (!pathcase::equalNoCase(l.substr(0, gap), id)) continue;
    // The first matching id decides, even when its address is unusable; later lines and the id
    // itself are then not tried.
    return hostOnlyOrPair(trim(l.substr(gap)));
  }
  return hostOnlyOrPair(id);
}

}  // namespace xb::remote
