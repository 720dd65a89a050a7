#pragma once
#include <filesystem>
#include <string>

namespace launcher {

// Points where the structure upgrade can be made to fail, so that tests
// show that every failure leaves a complete table. The default fails nowhere.
class UpgradeFaults {
 public:
  enum class Stage {
    Copied,    // work copy complete with its index, nothing replaced yet
    Replaced,  // the new data file is in place, its index not yet
  };
  virtual ~UpgradeFaults() = default;
  // True when that rename must fail.
  virtual bool renameFails(const std::filesystem::path& from, const std::filesystem::path& to) {
    (void)from;
    (void)to;
    return false;
  }
  virtual void reached(Stage stage, const std::string& table) {
    (void)stage;
    (void)table;
  }
};

}  // namespace launcher
