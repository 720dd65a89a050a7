#pragma once
#include <string>
#include <string_view>

// File names of the data directory differ in case (FLO_MAST.DBF next to
// flo_mast.dbf written by another program), so tables and their memo files
// are looked up without regard to ASCII case.
namespace xb::pathcase {

// Backslashes of stored Windows paths become slashes.
std::string normalize(std::string_view path);
// The existing path that equals `path` component by component without regard
// to ASCII case; an exact match wins. Empty when there is none.
std::string find(std::string_view path);
// Same upper-casing of ASCII letters as the names of tables and aliases.
std::string upper(std::string_view text);
bool equalNoCase(std::string_view a, std::string_view b);
// Whether the file name ends in `ext` (".idx"), without regard to case.
bool hasExtension(std::string_view path, std::string_view ext);

}  // namespace xb::pathcase
