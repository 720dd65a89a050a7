#pragma once
// One client connection to the engine server, owned by a connected CODE4.
//
// The link is a TCP socket with keep-alive. Requests are answered in order,
// one at a time. When the server goes away every later request fails with
// e4lost and the tables of the link can only be closed. The link also owns
// a private folder (mode 0700) holding an empty image of each open table:
// its header, memo header and index tags, so that fields, expressions and
// tags work on the client exactly as on a local table.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "remote/Protocol.h"
#include "remote/ServerAddress.h"

namespace xb::remote {

using Settings = std::array<std::int32_t, kSettingCount>;

struct Answer {
  int rc = 0;
  int error = 0;          // the server's pending error code, 0 when none
  std::string errorText;  // empty for a quiet code
  std::string body;
};

class RemoteLink {
 public:
  ~RemoteLink();
  RemoteLink(const RemoteLink&) = delete;
  RemoteLink& operator=(const RemoteLink&) = delete;

  // Connects and logs in. 0 with `out` set, or e4connect (no such server,
  // cannot reach it, not an engine server) / e4refused (login refused) with
  // `detail` telling why.
  static int open(const ServerAddress& address, std::string_view user, std::string_view processId,
                  std::string_view password, std::unique_ptr<RemoteLink>& out, std::string& detail);

  // One request and its answer; false when the link is lost (now or before).
  bool exchange(Op op, std::uint32_t handle, const Settings& settings, std::string_view args,
                Answer& out);
  bool lost() const { return fd_ < 0; }
  // Round trips made so far (the read-ahead's measure).
  std::uint64_t requests() const { return requests_; }

  // A new empty folder for one table's image, inside the link's folder.
  std::string newImageFolder();
  // Bumped by every request that may change a table, so read-ahead taken
  // before it is not trusted after it.
  std::uint64_t changes() const { return changes_; }
  void changed() { ++changes_; }

 private:
  RemoteLink() = default;
  void drop();

  int fd_ = -1;
  Settings sent_{};
  bool settingsSent_ = false;
  std::string folder_;
  std::uint32_t images_ = 0;
  std::uint64_t changes_ = 0;
  std::uint64_t requests_ = 0;
};

}  // namespace xb::remote
