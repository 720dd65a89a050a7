#pragma once
// Shared pieces of the library's tests: a host with scripted answers that
// records what the library showed and sounded, and a temporary folder.
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hublib/Environment.h"
#include "hublib/Host.h"
#include "hublib/Messages.h"
#include "xbase/CodePage.h"

namespace hubtest {

struct ShownBox {
  std::string text;  // converted to UTF-8
  hub::BoxIcon icon;
  hub::BoxButtons buttons;
  int defaultButton;
};

// Thrown by the scripted host where the real one would end the process.
struct ProgramEnded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedHost : public hub::Host {
 public:
  ScriptedHost() : previous_(&hub::host()) { hub::setHost(this); }
  ~ScriptedHost() override { hub::setHost(previous_); }

  int messageBox(const std::string& text, hub::BoxIcon icon, hub::BoxButtons buttons,
                 int defaultButton) override {
    boxes.push_back({xb::codepage::toUtf8(text, hub::codePage()), icon, buttons, defaultButton});
    if (answers.empty()) return hub::kIdOk;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  void endProgram(const std::string& text) override {
    endedWith = xb::codepage::toUtf8(text, hub::codePage());
    if (onEnd) onEnd();
    throw ProgramEnded(endedWith);
  }
  bool cancelRequested() override {
    ++cancelPolls;
    return cancelAfter >= 0 && cancelPolls > cancelAfter;
  }
  void tone(int hertz, int ms) override { tones.emplace_back(hertz, ms); }
  void bell() override { ++bells; }
  // Recorded; with onPause set it stands for the time passing, else the
  // pause is a real one.
  void pause(int ms) override {
    pauses.push_back(ms);
    if (onPause)
      onPause();
    else
      hub::Host::pause(ms);
  }

  std::deque<int> answers;
  std::vector<ShownBox> boxes;
  std::vector<std::pair<int, int>> tones;
  std::string endedWith;
  std::function<void()> onEnd;
  std::vector<int> pauses;
  std::function<void()> onPause;
  int bells = 0;
  int cancelPolls = 0;
  int cancelAfter = -1;  // polls answered "no" before the first "yes"; -1 never

 private:
  hub::Host* previous_;
};

// Switches the program's code page for one test.
class CodePageScope {
 public:
  explicit CodePageScope(xb::CodePageId cp) : saved_(hub::environment().codePage) {
    hub::environment().codePage = cp;
  }
  ~CodePageScope() { hub::environment().codePage = saved_; }

 private:
  xb::CodePageId saved_;
};

// Bytes of a UTF-8 text in the program's code page, for expected values.
inline std::string cp(std::string_view utf8) {
  return xb::codepage::fromUtf8(utf8, hub::codePage());
}
inline std::string utf8(std::string_view bytes) {
  return xb::codepage::toUtf8(bytes, hub::codePage());
}

// A fresh folder removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hublibXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs in a folder for the life of the object.
class WorkingDir {
 public:
  explicit WorkingDir(const std::filesystem::path& p) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~WorkingDir() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// Resets the internal-error count so that each test starts a fresh run.
struct FreshRun {
  FreshRun() { hub::internalErrorCount() = 0; }
  ~FreshRun() { hub::internalErrorCount() = 0; }
};

}  // namespace hubtest
