/*
 * Reads the server's start options and the password file, checking both before anything is served.
 * Both functions report failure as nullopt with a message in why.
 */
#include "ServerSettings.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "remote/ServerAddress.h"

namespace xbsrv {

std::optional<ServerSettings> parseArguments(const std::vector<std::string>& args,
                                             std::string& why) {
  ServerSettings s;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Options come in pairs, so a last argument without a partner is refused before its name is
    // looked at.
    if (i + 1 >= args.size()) {
      why = "missing value after " + a;
      return std::nullopt;
    }
    const std::string& v = args[++i];
    if (a == "--data") {
      s.dataDirectory = v;
    } else if (a == "--password-file") {
      s.passwordFile = v;
    } else if (a == "--listen") {
      // Port 0 is allowed here: the system picks a free one.
      const auto colon = v.rfind(':');
      const std::string port = colon == std::string::npos ? "" : v.substr(colon + 1);
      const auto parsed = xb::remote::parseHostPort(port == "0" ? v.substr(0, colon) + ":1" : v);
      if (!parsed) {
        why = "--listen wants HOST:PORT, not " + v;
        return std::nullopt;
      }
      s.host = parsed->host;
      s.port = port;
    } else {
      why = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Checked after the loop, so the options may come in any order and a repeated one counts with
  // its last value.
  std::error_code ec;
  if (s.dataDirectory.empty() || !std::filesystem::is_directory(s.dataDirectory, ec)) {
    why = "--data must name an existing folder";
    return std::nullopt;
  }
  if (s.passwordFile.empty()) {
    why = "--password-file is required (there is no built-in password)";
    return std::nullopt;
  }
  return s;
}

std::optional<std::string> readPasswordFile(const std::string& path, std::string& why) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "password file " + path + " is missing or not a regular file";
    return std::nullopt;
  }
  // Any permission bit for group or others refuses the file: 0640 leaves 040, 0600 leaves 0.
  if ((st.st_mode & 077) != 0) {
    why = "password file " + path + " may be read by other users; make it mode 0600";
    return std::nullopt;
  }
  std::ifstream in(path);
  std::string line;
  // getline drops the newline but leaves the carriage return of a CRLF file, which the loop below
  // removes.
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.empty()) {
    why = "password file " + path + " holds no password";
    return std::nullopt;
  }
  return line;
}

}  // namespace xbsrv
