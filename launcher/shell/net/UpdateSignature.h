#pragma once
#include <filesystem>
#include <string>

namespace launcher {

// The maker signs the update program (Ed25519, a detached signature of 64
// bytes in "QOR_UPD.EXE.sig"); the public key is installed with the
// launcher as 64 hexadecimal characters.
inline constexpr const char* kUpdateProgram = "QOR_UPD.EXE";
inline constexpr const char* kUpdateSignature = "QOR_UPD.EXE.sig";
inline constexpr const char* kUpdateKey = "QOR_UPD.pub";

enum class SignatureCheck { Good, NoProgram, NoSignature, NoKey, Bad };

// Reads the program whole and checks its signature; the bytes checked are
// the bytes given back, so that nothing can change between check and use.
SignatureCheck checkUpdateProgram(const std::filesystem::path& program,
                                  const std::filesystem::path& signature,
                                  const std::filesystem::path& publicKey, std::string& bytes);

// Writes the checked bytes to a new file of a unique name in the folder,
// executable by the user alone, and reads its size back; its absolute path,
// or empty on failure (nothing left behind then).
std::filesystem::path placeCheckedProgram(const std::filesystem::path& folder,
                                          const std::string& bytes);

}  // namespace launcher
