#pragma once
#include <filesystem>
#include <string>

namespace launcher {

// Writes version_no, private_no and cus_str into SYS_MAST record "001"
// (creating it, with the default page header and footer, when missing; a
// blank header or footer gets its default). Engine defaults, shared. 0, or
// -1 with the reason in error (UTF-8).
int UpdateSysMast(const std::filesystem::path& dataDir, std::string& error);

// Whether the data is older than version 2.000 (ELS_VER of record "001"),
// whose devotees' FLO_NA5 is still to be filled from FLO_NA: 1 or 0, or -1
// with the reason in error when SYS_MAST cannot be opened.
int FloNa5Due(const std::filesystem::path& dataDir, std::string& error);

// FLO_NA5 of a devotee named wide: the name in the program's code page.
std::string FloNa5Of(std::u16string wide);

// For data older than version 2.000, sets FLO_NA5 of every devotee to FLO_NA
// in the program's code page. Judge it before UpdateSysMast stamps the new
// version. 0, or -1 with the reason in error.
int FillFloNa5(const std::filesystem::path& dataDir, std::string& error);

// Blanks ELS_VER of record "001", so that the launcher sends the user to
// file maintenance before the office program starts. 0 (also when there is
// no such record), or -1 with the reason in error.
int ClearSysMastVersion(const std::filesystem::path& dataDir, std::string& error);

}  // namespace launcher
