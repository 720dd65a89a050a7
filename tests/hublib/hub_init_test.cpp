/*
 * Runs the library's start-up call and checks which globals it fills and from where: the working
 * directory, the program's own path, the environment, the organisation setting or the build date.
 * Folders and a build date that are already set are kept, so each test starts from blanks. The
 * globals, the environment variables and the working directory belong to the whole process, and
 * small scope objects and TearDown put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "HubTestSupport.h"
#include "hublib/Globals.h"
#include "hublib/HubInit.h"

using hubtest::cp;

namespace {

// Puts the globals that hub_init1 fills back to their delivered blanks.
void blankGlobals() {
  for (char* g : {hub::default_dir, hub::current_dir, hub::tmpfile_dir, hub::server_dir,
                  hub::main_path, hub::cus_str})
    std::strcpy(g, "  ");
  std::strcpy(hub::errlog1_dir, "  ");
  // Eight blanks, the length of a date written as yyyymmdd.
  std::strcpy(hub::compiler_day, "        ");
}

// Sets a variable for the length of a scope, or removes it when value is null, and restores the
// earlier state at the end. The name is kept as a bare pointer, so it must outlive the object; the
// callers pass literals.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // The comma joins both assignments under the one condition. The old value is copied into a
    // string because the pointer from getenv may not survive the setenv that follows.
    if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_, saved_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string saved_;
  // Tells a variable that was set to an empty text from one that was not set at all.
  bool had_ = false;
};

class HubInit : public testing::Test {
 protected:
  void SetUp() override { blankGlobals(); }
  void TearDown() override {
    blankGlobals();
    hub::environment().organisationName.clear();
  }
  hubtest::TempDir dir;
};

}  // namespace

TEST_F(HubInit, BlankFoldersBecomeTheWorkingDirectory) {
  hubtest::WorkingDir in(dir.path());
  // Both spellings are removed, so a value from the developer's shell cannot decide where the
  // error log goes.
  EnvVar upper("ERR", nullptr), lower("err", nullptr);
  hub::hub_init1("QOR.cpp", 42);
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(hub::current_dir, cwd);
  EXPECT_EQ(hub::default_dir, cwd);
  EXPECT_EQ(hub::server_dir, cwd);
  EXPECT_EQ(hub::tmpfile_dir, cwd);
  EXPECT_EQ(hub::errlog1_dir, cwd);
  EXPECT_STREQ(hub::cpp_file, "QOR.cpp");
  EXPECT_STREQ(hub::cur_file, "QOR.cpp");
  EXPECT_EQ(hub::cur_line, 42u);
  EXPECT_EQ(hub::attr_c, 1792);
  EXPECT_EQ(hub::msg_t, 1);
  EXPECT_EQ(hub::msg_cho, 1);
}

TEST_F(HubInit, FoldersSetByTheHostAreKept) {
  hubtest::WorkingDir in(dir.path());
  hub::setGlobal(hub::default_dir, "/srv/temple");
  hub::setGlobal(hub::tmpfile_dir, "/tmp");
  hub::hub_init1("QOR.cpp", 1);
  EXPECT_STREQ(hub::default_dir, "/srv/temple");
  EXPECT_STREQ(hub::tmpfile_dir, "/tmp");
  // Each folder is decided by itself: this one was still blank and is filled, although its
  // neighbours were set.
  EXPECT_EQ(hub::server_dir, std::filesystem::current_path().string());
}

TEST_F(HubInit, MainPathIsTheFolderOfTheProgramNotOfTheLibrary) {
  hub::hub_init1("QOR.cpp", 1);
  // On Linux this link leads to the running executable, here the test program. The expected path
  // ends in a slash, which parent_path does not supply.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(hub::main_path, exe.parent_path().string() + "/");
}

TEST_F(HubInit, ErrorLogFolderFromTheEnvironment) {
  hubtest::WorkingDir in(dir.path());
  const std::string cwd = std::filesystem::current_path().string();
  const std::string writable = (dir / "logs").string();
  std::filesystem::create_directory(writable);
  const std::string missing = (dir / "missing").string();
  struct Case {
    const char* upper;
    const char* lower;
    std::string expected;
  } cases[] = {
      {writable.c_str(), nullptr, writable},
      {nullptr, writable.c_str(), writable},
      // "err" is consulted only when "ERR" is not set.
      {missing.c_str(), writable.c_str(), cwd},
      {nullptr, missing.c_str(), cwd},
  };
  for (const auto& c : cases) {
    // Blanked on every pass, so that the folder found for one case cannot carry over into the
    // next.
    blankGlobals();
    EnvVar upper("ERR", c.upper), lower("err", c.lower);
    hub::hub_init1("QOR.cpp", 1);
    EXPECT_EQ(hub::errlog1_dir, c.expected)
        << (c.upper ? c.upper : "-") << " " << (c.lower ? c.lower : "-");
  }
}

TEST_F(HubInit, OrganisationNameComesFromTheSettingPaddedTo30) {
  hub::environment().organisationName = "慈雲寺";
  hub::hub_init1("QOR.cpp", 1);
  // The setting is UTF-8, while the global holds code page bytes: three characters take six bytes,
  // and 24 blanks fill up to 30.
  EXPECT_EQ(std::string(hub::cus_str), cp("慈雲寺") + std::string(24, ' '));
  hub::environment().organisationName = "";
  hub::setGlobal(hub::cus_str, "  ");
  hub::hub_init1("QOR.cpp", 1);
  EXPECT_EQ(std::string(hub::cus_str), std::string(30, ' '));
}

TEST_F(HubInit, BuildDateAndClientLogin) {
  hub::hub_init1("QOR.cpp", 1);
  const std::string day = hub::compiler_day;
  ASSERT_EQ(day.size(), 8u);
  EXPECT_EQ(day.find_first_not_of("0123456789"), std::string::npos);
  // Dates in yyyymmdd form sort as text in calendar order, so a string comparison is enough.
  EXPECT_GE(day, "20240101");
  // A build date set before the call stays.
  hub::setGlobal(hub::compiler_day, "19991231");
  hub::hub_init1("QOR.cpp", 1);
  EXPECT_STREQ(hub::compiler_day, "19991231");
  EXPECT_STREQ(hub::c4client_user, "PUBLIC");
  EXPECT_STREQ(hub::c4client_pwd, "");  // no built-in password
}

TEST(Globals, SetGlobalNeverOverflowsNorSplitsACharacter) {
  char small[5];
  hub::setGlobal(small, "ABCDEFG");
  EXPECT_STREQ(small, "ABCD");
  // Two letters and two double-byte characters need six bytes. Only four fit before the
  // terminator, which is exactly AB and 許.
  hub::setGlobal(small, "AB" + cp("許功"));
  EXPECT_EQ(std::string(small), "AB" + cp("許"));
}
