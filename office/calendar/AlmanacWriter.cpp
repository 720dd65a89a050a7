/*
 * Puts the almanac on disk. WriteAlmanac creates the folder, has BuildAlmanac make the texts, then
 * converts them to Big5 and hands them to WriteFile one by one. Errors leave through Fail as an
 * exception, which ends the run at that file.
 */
#include "calendar/AlmanacWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "calendar/AlmanacFiles.h"
#include "calendar/Big5Text.h"

namespace cal {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& file, const std::string& why) {
  throw std::runtime_error("cannot write almanac file " + file.string() + ": " + why);
}

// Writes under a temporary name of our own beside the file, created
// exclusively so two writers never share one, then renames it over the file.
void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::path temporary;
  std::FILE* out = nullptr;
  for (int attempt = 0; attempt < 100 && !out; ++attempt) {
    temporary = file;
    temporary += ".new" + std::to_string(attempt);
    // The x mode refuses an existing name, so a leftover temporary file is passed over and the
    // next number tried. Errors other than EEXIST would recur, so they end the search at once.
    out = std::fopen(temporary.c_str(), "wbx");
    if (!out && errno != EEXIST) Fail(file, std::strerror(errno));
  }
  if (!out) Fail(file, "no temporary file can be created");
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Closing flushes the buffer and can fail after a good fwrite. fclose stands first so that it
  // also runs after a short write.
  written = std::fclose(out) == 0 && written;
  std::error_code error;
  if (written) fs::rename(temporary, file, error);
  if (!written || error) {
    // A separate error code keeps the cause of the failed rename for the message.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    Fail(file, written ? error.message() : "write failed");
  }
}

}  // namespace

fs::path AlmanacFolderFor(std::string_view xdgCacheHome, std::string_view home) {
  if (!xdgCacheHome.empty()) return fs::path(xdgCacheHome) / "qor_ext" / "almanac";
  if (!home.empty()) return fs::path(home) / ".cache" / "qor_ext" / "almanac";
  std::error_code error;
  fs::path temporary = fs::temp_directory_path(error);
  return (error ? fs::path("/tmp") : temporary) / "qor_ext-almanac";
}

fs::path DefaultAlmanacFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // getenv returns null for an unset name, and a string_view must not be built from null.
  return AlmanacFolderFor(xdg ? xdg : "", home ? home : "");
}

void WriteAlmanac(const LunarYearState& s, const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) Fail(folder, error.message());
  for (const AlmanacFile& file : BuildAlmanac(s)) WriteFile(folder / file.name, ToBig5(file.text));
}

}  // namespace cal
