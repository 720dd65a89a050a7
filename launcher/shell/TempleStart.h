#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace launcher {

// Starts a program without waiting: the program, its arguments (each passed
// as one argument, never through a shell) and its working folder. False
// when it could not be started.
using ProgramStarter = std::function<bool(const std::filesystem::path& program,
                                          const std::vector<std::string>& arguments,
                                          const std::filesystem::path& workDir)>;

enum class TempleResult {
  Started,
  VersionDiffers,  // still after file maintenance: nothing started
  StartFailed,
};

// "1.寺廟管理": checks the data version; on a difference tells the user and
// runs file maintenance, then checks again and stops when it still differs.
// Then starts the temple office program from the launcher's folder with the
// data directory as its one argument and its working folder.
TempleResult OnTemple(const std::filesystem::path& dataDir,
                      const std::function<void()>& runFileMaintenance, const ProgramStarter& start);

// The real start, as a detached process.
bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workDir);

}  // namespace launcher
