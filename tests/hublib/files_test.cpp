/*
 * Exercises folder changes, file copying, temporary names and temporary files against real folders
 * on disk. The copy tests compare whole contents, so lost, repeated or leftover bytes show up. The
 * name tests fix the clock to make the draws repeatable, and the TmpMak tests put the maker in an
 * inner block, because its destructor is what removes the files. Folder settings are process-wide,
 * so the tests that change them put them back at the end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "HubTestSupport.h"
#include "TableFixture.h"
#include "hublib/FileOps.h"
#include "hublib/Globals.h"
#include "hublib/TempName.h"
#include "hublib/TmpMak.h"
#include "xbase/PathCase.h"

namespace fs = std::filesystem;

namespace {

// The product i * 7 alone would repeat every 256 bytes; adding i / 251 breaks that period, so a
// block copied twice or to the wrong place changes the result. Byte 0 is 0, for example, while
// byte 256 is (1792 + 1) & 0xFF = 1.
std::string pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// The stream is a temporary, so the file is flushed and closed before the function returns and can
// be read back at once.
void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ChDir, EntersFoldersAndLeavesTheOldOneOnFailure) {
  hubtest::TempDir dir;
  fs::create_directories(dir / "sub/inner");
  // Declared after dir and so destroyed before it: the process has left the temporary folder by
  // the time that folder is removed.
  hubtest::WorkingDir keep(fs::current_path());
  EXPECT_EQ(hub::ch_dir(dir.path().string()), 0);
  EXPECT_EQ(fs::current_path(), fs::canonical(dir.path()));
  EXPECT_EQ(hub::ch_dir("sub\\inner"), 0);  // stored paths may use backslashes
  EXPECT_EQ(fs::current_path(), fs::canonical(dir / "sub/inner"));
  EXPECT_EQ(hub::ch_dir("/no/such/folder"), -1);
  EXPECT_EQ(fs::current_path(), fs::canonical(dir / "sub/inner"));
  EXPECT_EQ(hub::ch_dir(""), -1);
}

TEST(Copy2, CopiesSmallAndLargeFiles) {
  hubtest::TempDir dir;
  // The sizes cover an empty file, both sides of the 20480-byte mark, and 50000 bytes, which is
  // two such blocks and a remainder of 9040.
  for (std::size_t size : {0u, 1u, 100u, 20479u, 20480u, 50000u}) {
    const std::string bytes = pattern(size);
    writeFile(dir / "src.bin", bytes);
    writeFile(dir / "tar.bin", pattern(60000));  // a longer old target is replaced
    ASSERT_EQ(hub::copy2((dir / "src.bin").c_str(), (dir / "tar.bin").c_str()), 0) << size;
    EXPECT_EQ(readFile(dir / "tar.bin"), bytes) << size;
  }
}

TEST(Copy2, MissingSourceLeavesTheTarget) {
  hubtest::TempDir dir;
  writeFile(dir / "tar.bin", "keep");
  EXPECT_EQ(hub::copy2((dir / "none.bin").c_str(), (dir / "tar.bin").c_str()), 1);
  EXPECT_EQ(readFile(dir / "tar.bin"), "keep");
}

TEST(Copy2, NeverCopiesAFileOntoItself) {
  hubtest::ScriptedHost host;
  hubtest::FreshRun run;
  hubtest::TempDir dir;
  writeFile(dir / "data.dbf", "records");
  const std::string same = (dir / "data.dbf").string();
  EXPECT_EQ(hub::copy2(same.c_str(), same.c_str()), 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("strcmp(src_file,tar_file)==0"), std::string::npos);
  // The same file under another name.
  const std::string other = (dir / "." / "data.dbf").string();
  // The added dot makes the two strings differ although they name one file, so comparing the text
  // is not enough here. Opening the target for writing would empty the source.
  EXPECT_EQ(hub::copy2(same.c_str(), other.c_str()), 1);
  EXPECT_EQ(readFile(same), "records");
}

TEST(Copy2, FailedWriteRemovesThePartialCopy) {
  hubtest::TempDir dir;
  writeFile(dir / "src.bin", pattern(50000));
  const std::string src = (dir / "src.bin").string(), tar = (dir / "tar.bin").string();
  // A child process whose files may not grow past 10000 bytes: the write
  // fails part-way as on a full disk.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default this signal kills a process that writes past its file size limit. When it is
    // ignored the write fails with an error instead, which is what copy2 has to handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{10000, 10000};
    setrlimit(RLIMIT_FSIZE, &limit);
    // _exit skips destructors and exit handlers, so the child does not remove the temporary folder
    // that the parent goes on to inspect. The result of copy2 travels back as the exit status.
    _exit(hub::copy2(src.c_str(), tar.c_str()));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(fs::exists(tar));
  EXPECT_EQ(readFile(src), pattern(50000));
}

// Fixes the clock at 1234567 so that repeated calls draw the same names. The clock belongs to the
// shared environment, so TearDown must put the saved one back for later tests.
class MkTemp : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = hub::environment().now;
    hub::environment().now = [] { return std::uint64_t{1234567}; };
  }
  void TearDown() override { hub::environment().now = saved_; }
  hubtest::TempDir dir;

 private:
  std::function<std::uint64_t()> saved_;
};

TEST_F(MkTemp, PrefixAndDigits) {
  hubtest::WorkingDir in(dir.path());
  struct Case {
    const char* buffer;
    int n;
    // With n = 4 the first four characters of #AUTxyz are kept and four digits follow. An n of -1
    // with an empty buffer gives ## and six digits, and n = 0 gives eight digits. The name is
    // eight characters long in each case.
    const char* prefix;
  } cases[] = {{"#AUTxyz", 4, "#AUT"}, {"", -1, "##"}, {"abc", 0, ""}, {"AB", 2, "AB"}};
  for (const auto& c : cases) {
    const auto name = hub::mk_temp(c.buffer, c.n);
    ASSERT_TRUE(name) << c.buffer;
    EXPECT_EQ(name->size(), 8u);
    EXPECT_EQ(name->substr(0, std::strlen(c.prefix)), c.prefix);
    EXPECT_EQ(name->find_first_not_of("0123456789", std::strlen(c.prefix)), std::string::npos);
  }
}

TEST_F(MkTemp, AvoidsNamesTakenWithAnyExtensionInAnyCase) {
  hubtest::WorkingDir in(dir.path());
  const auto first = hub::mk_temp("#aut", 4);
  ASSERT_TRUE(first);
  // Same clock, same draws: the first name again while it is free.
  EXPECT_EQ(hub::mk_temp("#aut", 4), first);
  std::string upper = *first;
  // Only the letters of the prefix change; the digits stay. The file made next therefore differs
  // from the first name in case and has an extension, yet it must still count as a clash.
  upper[1] = 'A';
  upper[2] = 'U';
  upper[3] = 'T';
  writeFile(dir / (upper + ".DBF"), "");
  const auto second = hub::mk_temp("#aut", 4);
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first);
}

TEST_F(MkTemp, GivesUpAfterAHundredClashes) {
  // Each name drawn is taken at once; with the clock fixed the draws repeat,
  // so the folder soon holds the first name and the hundred after it.
  std::set<std::string> made;
  std::optional<std::string> name;
  int calls = 0;
  // The limit of 200 stops the loop if names never run out. In that case name still holds a value
  // and the check after the loop fails.
  while ((name = hub::mk_temp_in(dir.path(), "#AUT", 4)) && calls < 200) {
    writeFile(dir / (*name + ".tmp"), "");
    made.insert(*name);
    ++calls;
  }
  EXPECT_FALSE(name);
  EXPECT_LE(made.size(), 101u);
  // Equal counts prove that no name was handed out twice, since the set would drop a repeat.
  EXPECT_EQ(made.size(), static_cast<std::size_t>(calls));
}

TEST(TmpMak, TemporaryFilesGoWithTheirMaker) {
  hubtest::TempDir dir;
  hub::setGlobal(hub::tmpfile_dir, dir.path().string());
  fs::path made;
  {
    hub::TmpMak tmp;
    std::FILE* f = tmp.tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("scratch", f);
    std::rewind(f);
    char buf[16] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    EXPECT_STREQ(buf, "scratch");
    ASSERT_NE(tmp.tmpfile(), nullptr);
    auto it = fs::directory_iterator(dir.path());
    // Both files stay on disk while tmp lives, one for each call.
    EXPECT_EQ(std::distance(it, fs::directory_iterator()), 2);
    made = fs::directory_iterator(dir.path())->path();
    EXPECT_EQ(made.filename().string().substr(0, 2), "##");
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // Two blanks stand for a folder that is not set. Without this line the setting would still name
  // a folder that goes away with dir.
  hub::setGlobal(hub::tmpfile_dir, "  ");
}

class TmpMakTables : public hubtest::TableFolder {
 protected:
  // Files of the temporary table, leaving out the journal its writes keep
  // beside it while it is open.
  static long tableFiles(const fs::path& folder) {
    return std::count_if(fs::directory_iterator(folder), fs::directory_iterator(),
                         [](const fs::directory_entry& e) {
                           // The extension is raised to upper case first, so the journal is left
                           // out however its name is spelled.
                           return xb::pathcase::upper(e.path().extension().string()) != ".JNL";
                         });
  }
};

TEST_F(TmpMakTables, TemporaryTablesGoWithTheirMaker) {
  const fs::path tmpDir = dir / "tmp";
  fs::create_directory(tmpDir);
  hub::setGlobal(hub::tmpfile_dir, tmpDir.string());
  // The engine's field list holds plain char pointers, hence the casts, and an entry with a null
  // name ends it.
  FIELD4INFO fields[] = {{const_cast<char*>("KEY"), 'C', 8, 0, 0},
                         {const_cast<char*>("NOTE"), 'M', 10, 0, 0},
                         {nullptr, 0, 0, 0, 0}};
  {
    hub::TmpMak tmp;
    // The temporary table is opened under this cb, so cb.dataList has to be empty again once tmp
    // is gone.
    tmp.assignCB(cb);
    DATA4* t = tmp.tmpfile(fields);
    ASSERT_NE(t, nullptr);
    append(t, {"k1", "memo"});
    EXPECT_EQ(d4recCount(t), 1);
    // The memo field needs a file of its own, which makes two with the table.
    EXPECT_EQ(tableFiles(tmpDir), 2);
  }
  EXPECT_TRUE(cb.dataList.empty());
  EXPECT_TRUE(fs::is_empty(tmpDir));
  hub::setGlobal(hub::tmpfile_dir, "  ");
}

TEST_F(TmpMakTables, IndexBeforeAnyFileIsReported) {
  hubtest::ScriptedHost host;
  hub::TmpMak tmp;
  tmp.assignCB(cb);
  TAG4INFO tags[] = {{const_cast<char*>("KEY"), "KEY", nullptr, 0, 0},
                     {nullptr, nullptr, nullptr, 0, 0}};
  // No table has been made yet, so there is nothing to index: the call reports this and returns
  // null.
  EXPECT_EQ(tmp.addTag(tags), nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("has_tmp !=1"), std::string::npos);
}

TEST_F(TmpMakTables, TemporaryIndexGoesWithItsTable) {
  const fs::path tmpDir = dir / "tmp";
  fs::create_directory(tmpDir);
  hub::setGlobal(hub::tmpfile_dir, tmpDir.string());
  FIELD4INFO fields[] = {{const_cast<char*>("KEY"), 'C', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
  TAG4INFO tags[] = {{const_cast<char*>("KEY"), "KEY", nullptr, 0, 0},
                     {nullptr, nullptr, nullptr, 0, 0}};
  {
    hub::TmpMak tmp;
    tmp.assignCB(cb);
    DATA4* t = tmp.tmpfile(fields);
    ASSERT_NE(t, nullptr);
    // Appended in reverse order, so finding "a" at the top shows that the index is in use; record
    // order would give "b".
    append(t, {"b"});
    append(t, {"a"});
    INDEX4* index = tmp.addTag(tags);
    ASSERT_NE(index, nullptr);
    EXPECT_STREQ(tags[0].name, "KEY");  // the caller's list is left as it was
    d4tagSelect(t, d4tag(t, "KEY"));
    d4top(t);
    EXPECT_EQ(text(t, "KEY"), "a");
    EXPECT_EQ(tableFiles(tmpDir), 2);
  }
  EXPECT_TRUE(fs::is_empty(tmpDir));
  hub::setGlobal(hub::tmpfile_dir, "  ");
}
