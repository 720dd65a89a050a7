#pragma once
// The login to the engine server. The password never crosses the network:
// the server greets with a salt and a fresh nonce; both sides derive a key
// from the password and the salt (Argon2id, so a recorded login is costly to
// guess from), the client answers with an HMAC-SHA256 over both nonces, its
// user and process id, and the server proves with its own HMAC that it knows
// the password too.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace xb::remote {

inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kNonceBytes = 32;
inline constexpr std::size_t kMacBytes = 32;
inline constexpr std::size_t kKeyBytes = 32;

using LoginKey = std::array<unsigned char, kKeyBytes>;

// False when the crypto library cannot start or the derivation fails.
bool deriveLoginKey(std::string_view password, std::string_view salt, LoginKey& key);
std::string randomBytes(std::size_t n);

enum class Side { Client, Server };
// The proof of one side over the login's values.
std::string loginProof(const LoginKey& key, Side side, std::string_view serverNonce,
                       std::string_view clientNonce, std::string_view user,
                       std::string_view processId);
// Compares in constant time.
bool sameProof(std::string_view a, std::string_view b);

}  // namespace xb::remote
