// The journal on its own: which original bytes a change keeps, read back
// the way a recovery reads a dead writer's journal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "xbase/File.h"
#include "xbase/Journal.h"

namespace {

constexpr std::size_t kRegion = 512;
constexpr int kRegions = 40;

struct OpenFile {
  std::string path;
  xb::File file;
};

OpenFile makeFile(const TempDir& dir, const std::string& name) {
  OpenFile f{dir.file(name), {}};
  const std::string bytes(kRegion * kRegions, name[0]);
  EXPECT_TRUE(f.file.createNew(f.path));
  EXPECT_TRUE(f.file.writeAt(0, bytes.data(), bytes.size()));
  return f;
}

void saveAll(xb::Journal& j, const OpenFile& f) {
  std::vector<xb::Journal::Region> regions;
  for (int i = 0; i < kRegions; ++i) regions.push_back({std::uint64_t(i) * kRegion, kRegion});
  std::string error;
  ASSERT_EQ(j.save(f.path, f.file.fd(), regions, error), 0) << error;
}

// Saves per file name, those kept before the first write marked done and
// after it.
std::map<std::string, std::pair<int, int>> savesOfHot(const std::string& tablePath) {
  xb::File table;
  EXPECT_TRUE(table.open(tablePath, true));
  xb::Journal j;
  j.setup(tablePath, table.fd(), false);
  std::string error;
  EXPECT_EQ(j.begin(error), 1) << "the dead writer's journal is there";
  xb::Journal::Hot hot;
  EXPECT_EQ(j.readHot(hot, error), 0) << error;
  EXPECT_EQ(hot.done, std::vector<std::uint32_t>{7});
  std::map<std::string, std::pair<int, int>> out;
  for (std::size_t i = 0; i < hot.saves.size(); ++i) {
    auto& [before, after] = out[std::filesystem::path(hot.saves[i].name).filename().string()];
    (hot.segment[i] < 1 ? before : after) += 1;
  }
  j.commit(error);
  return out;
}

// A write marked done under a long change lets the table and memo regions
// be kept anew by the next writes; the index pages kept stay kept once. The
// files are named in an order that puts the ones let go between and after
// the ones that stay.
TEST(Journal, AWriteMarkedDoneKeepsItsFilesAnewAndNoOther) {
  TempDir dir;
  OpenFile index = makeFile(dir, "I.CDX");
  OpenFile table = makeFile(dir, "T.DBF");
  OpenFile other = makeFile(dir, "O.CDX");
  OpenFile memo = makeFile(dir, "M.FPT");
  {
    xb::Journal j;
    j.setup(table.path, table.file.fd(), false);
    std::string error;
    ASSERT_EQ(j.begin(error), 0) << error;
    for (const OpenFile* f : {&index, &table, &other, &memo}) saveAll(j, *f);
    const int done[] = {table.file.fd(), memo.file.fd()};
    ASSERT_EQ(j.markDone(7, done, error), 0) << error;
    for (const OpenFile* f : {&index, &table, &other, &memo}) saveAll(j, *f);
    // Left without a commit, as by a writer that died here.
  }
  const auto saves = savesOfHot(table.path);
  const std::map<std::string, std::pair<int, int>> expected{{"I.CDX", {kRegions, 0}},
                                                            {"T.DBF", {kRegions, kRegions}},
                                                            {"O.CDX", {kRegions, 0}},
                                                            {"M.FPT", {kRegions, kRegions}}};
  EXPECT_EQ(saves, expected);
}

}  // namespace
