#pragma once
// The engine server's protocol, shared by the server (server/) and the
// engine's client side (a connected CODE4).
//
// Every message is a frame: a 4-byte little-endian length, then the body.
// After the greeting and the login (Auth.h) the client sends requests and
// the server answers each one in order:
//   request: op (1 byte), table handle (4), settings flag (1) [settings],
//            the op's arguments
//   answer:  result code (4), pending error code (4), error text, the op's
//            results
// A pending error code with a text was reported by the server's engine and
// is reported again by the client's; without a text it is a quiet code (as
// r4noOpen with open errors off). Positioning answers carry the steps the
// server made (see Step): the step asked for, then the read-ahead.
#include <cstdint>

namespace xb::remote {

inline constexpr char kMagic[] = "XBSRV";
inline constexpr std::uint32_t kVersion = 1;
inline constexpr int kDefaultPort = 8951;
// A frame larger than this ends the connection (a damaged or hostile peer).
inline constexpr std::uint32_t kMaxFrame = 64u << 20;

enum class Op : std::uint8_t {
  Open = 1,
  Close,
  Go,
  Top,
  Bottom,
  Skip,
  Seek,
  GoEof,
  Position,
  PositionSet,
  RecCount,
  Write,
  Append,
  Lock,
  LockAll,
  LockAppend,
  Unlock,
  Pack,
  Zap,
  MemoCompress,
  Reindex,
  Flush,
  Refresh,
  Memo,
  IndexOpen,
  IndexCreate,
  IndexClose,
  IndexReindex,
  Create,
};

// Kinds of seek key.
enum class SeekKind : std::uint8_t { Text = 0, Bytes = 1, Number = 2 };

// Flags of a positioning step.
inline constexpr std::uint8_t kStepEof = 1;
inline constexpr std::uint8_t kStepBof = 2;

// The engine settings a client's requests run under, in this order.
inline constexpr int kSettingCount = 16;

}  // namespace xb::remote
