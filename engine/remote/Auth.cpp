/*
 * Provides the key derivation and proofs that RemoteLink::open uses for the login. The same
 * password and salt give both ends the same key, and that key signs one proof for each side.
 */
#include "remote/Auth.h"

#include <sodium.h>

#include "remote/Wire.h"

namespace xb::remote {

namespace {

bool sodiumReady() {
  // sodium_init answers 1 when the library is already initialised, so only a negative result is a
  // failure. The static runs it once.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

bool deriveLoginKey(std::string_view password, std::string_view salt, LoginKey& key) {
  if (!sodiumReady() || salt.size() != crypto_pwhash_SALTBYTES) return false;
  return crypto_pwhash(key.data(), key.size(), password.data(), password.size(),
                       reinterpret_cast<const unsigned char*>(salt.data()),
                       crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                       crypto_pwhash_ALG_ARGON2ID13) == 0;
}

std::string randomBytes(std::size_t n) {
  std::string out(n, '\0');
  if (sodiumReady()) randombytes_buf(out.data(), n);
  return out;
}

std::string loginProof(const LoginKey& key, Side side, std::string_view serverNonce,
                       std::string_view clientNonce, std::string_view user,
                       std::string_view processId) {
  Writer m;
  // The label makes the two sides' proofs differ over otherwise equal values, so neither can stand
  // in for the other.
  m.bytes(side == Side::Client ? "client" : "server");
  m.bytes(serverNonce).bytes(clientNonce).bytes(user).bytes(processId);
  std::string mac(crypto_auth_hmacsha256_BYTES, '\0');
  crypto_auth_hmacsha256(reinterpret_cast<unsigned char*>(mac.data()),
                         reinterpret_cast<const unsigned char*>(m.data().data()), m.data().size(),
                         key.data());
  return mac;
}

bool sameProof(std::string_view a, std::string_view b) {
  // Lengths are checked first because sodium_memcmp reads kMacBytes from both.
  return a.size() == kMacBytes && b.size() == kMacBytes &&
         sodium_memcmp(a.data(), b.data(), kMacBytes) == 0;
}

}  // namespace xb::remote
