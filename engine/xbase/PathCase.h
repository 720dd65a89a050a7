#pragma once
#include <sys/stat.h>

#include <string>
#include <string_view>

// File names of the data directory differ in case (FLO_MAST.DBF next to
// flo_mast.dbf written by another program), so tables and their memo files
// are looked up without regard to ASCII case.
namespace xb::pathcase {

// Backslashes of stored Windows paths become slashes.
std::string normalize(std::string_view path);
// The existing path that equals `path` component by component without regard
// to ASCII case; an exact match wins. Empty when there is none; otherwise,
// given `found`, what stat() told of it (all zero when it could not tell).
std::string find(std::string_view path, struct stat* found = nullptr);
// Same upper-casing of ASCII letters as the names of tables and aliases.
std::string upper(std::string_view text);
inline char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
bool equalNoCase(std::string_view a, std::string_view b);
// Whether the file name ends in `ext` (".idx"), without regard to case.
bool hasExtension(std::string_view path, std::string_view ext);

}  // namespace xb::pathcase
