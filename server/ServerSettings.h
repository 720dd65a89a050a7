#pragma once
// What xbsrv is started with:
//   xbsrv --data DIR --password-file FILE [--listen HOST:PORT]
// --listen defaults to 127.0.0.1:8951; port 0 takes a free port. The port
// taken is printed on standard output; the log goes to standard error. The password file
// holds the password on its first line and must be readable by its owner
// only (mode 0600 or stricter); there is no built-in password.
#include <optional>
#include <string>
#include <vector>

namespace xbsrv {

struct ServerSettings {
  std::string dataDirectory;
  std::string passwordFile;
  std::string host = "127.0.0.1";
  std::string port = "8951";
};

// Nullopt with `why` filled when the arguments are not usable.
std::optional<ServerSettings> parseArguments(const std::vector<std::string>& args,
                                             std::string& why);
// The password from its file; nullopt with `why` when the file is missing,
// empty, not a regular file or open to other users.
std::optional<std::string> readPasswordFile(const std::string& path, std::string& why);

}  // namespace xbsrv
