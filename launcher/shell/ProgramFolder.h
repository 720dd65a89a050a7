#pragma once
#include <filesystem>
#include <string_view>

namespace launcher {

// The temple office program, beside the launcher.
inline constexpr std::string_view kOfficeProgram = "qor_ext";

// The launcher's own folder: the shared library's main_path, which start-up
// fills from the running program. Nothing else keeps a copy of it.
std::filesystem::path programFolder();
// A program file of that folder.
std::filesystem::path programFile(std::string_view name);

}  // namespace launcher
