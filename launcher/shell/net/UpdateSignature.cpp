/*
 * Checks a signed program in memory and writes those same bytes to a new executable file.
 * checkUpdateProgram() loads the key, the signature and the program in that order, and the first
 * one that fails decides the result. Its output string is filled only on Good, and
 * placeCheckedProgram() takes such bytes without checking a signature itself.
 */
#include "launcher/shell/net/UpdateSignature.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace launcher {

namespace {

namespace fs = std::filesystem;

// An update program is a few megabytes; far more is not ours.
constexpr std::uintmax_t kLargestProgram = 512u << 20;

std::optional<std::string> readWhole(const fs::path& p, std::uintmax_t limit) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  // The size is tested before anything is loaded, so a huge file costs no memory; a missing file
  // ends here too, through ec.
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::string> publicKeyOf(const fs::path& p) {
  auto text = readWhole(p, 4096);
  if (!text) return std::nullopt;
  while (!text->empty() && std::isspace(static_cast<unsigned char>(text->back()))) text->pop_back();
  std::string key(crypto_sign_PUBLICKEYBYTES, '\0');
  std::size_t length = 0;
  // Exactly two hexadecimal digits per key byte, 64 for 32 bytes, after trailing white space such
  // as a final newline is cut off. A shorter, longer or non-hexadecimal text gives no key.
  if (text->size() != 2 * crypto_sign_PUBLICKEYBYTES ||
      sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), text->data(),
                     text->size(), nullptr, &length, nullptr) != 0 ||
      length != key.size())
    return std::nullopt;
  return key;
}

}  // namespace

SignatureCheck checkUpdateProgram(const fs::path& program, const fs::path& signature,
                                  const fs::path& publicKey, std::string& bytes) {
  bytes.clear();
  // A repeated call returns 1, which is no failure; only a negative result is.
  if (sodium_init() < 0) return SignatureCheck::Bad;
  const auto key = publicKeyOf(publicKey);
  if (!key) return SignatureCheck::NoKey;
  const auto sig = readWhole(signature, 4096);
  if (!sig) return SignatureCheck::NoSignature;
  auto data = readWhole(program, kLargestProgram);
  if (!data) return SignatureCheck::NoProgram;
  // The verify call is given no signature length and reads crypto_sign_BYTES from the pointer, so
  // the size must be tested first.
  if (sig->size() != crypto_sign_BYTES ||
      crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->data()),
                                  reinterpret_cast<const unsigned char*>(data->data()),
                                  data->size(),
                                  reinterpret_cast<const unsigned char*>(key->data())) != 0)
    return SignatureCheck::Bad;
  bytes = std::move(*data);
  return SignatureCheck::Good;
}

fs::path placeCheckedProgram(const fs::path& folder, const std::string& bytes) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  if (ec) return {};
  // mkstemp() replaces the six X in place, so the pattern afterwards holds the real name, used for
  // unlink() and as the result.
  std::string pattern = (absolute / ".QOR_UPD-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  bool ok = fchmod(fd, 0700) == 0;
  // write() may take less than asked: of 10 bytes it may take 6, and the next round sends the 4
  // from offset 6.
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  struct stat st {};
  ok = ok && fsync(fd) == 0 && fstat(fd, &st) == 0 &&
       static_cast<std::uintmax_t>(st.st_size) == bytes.size();
  // close() stands first so that it runs even after an earlier failure; its own error also
  // discards the file.
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(pattern.c_str());
    return {};
  }
  return pattern;
}

}  // namespace launcher
