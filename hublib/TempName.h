#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hub {

// A free name of eight characters for a temporary file: the prefix (the first
// n characters of buffer; n = -1 for "##", 0 for none) followed by random
// digits, such that no file of the folder has that base name with any
// extension. Nothing when the first name and 100 further ones all exist.
// The draws are seeded with the time at every call.
std::optional<std::string> mk_temp(std::string_view buffer, int n);
// The same in another folder than the working one.
std::optional<std::string> mk_temp_in(const std::filesystem::path& folder, std::string_view buffer,
                                      int n);

}  // namespace hub
