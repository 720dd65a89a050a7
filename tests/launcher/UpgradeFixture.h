/*
 * Gives the maintenance tests one filPack wired to the fixture's engine, progress recorder, data
 * folder and TEMP folder. A test calls run() to process a table, then reads what is left:
 * workFiles() for names starting with "#", tagsOf() for the index on disk. definedTags() spells
 * the definition in the same form as tagsOf(), so the two lists compare directly, order included.
 */
#pragma once
// A data directory with its TEMP folder and a maintenance object on one table.
#include "LauncherTestSupport.h"
#include "launcher/tables/FilPack.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/TableCheck.h"

namespace launchertest {

class UpgradeTest : public DataDirTest {
 protected:
  UpgradeTest() {
    std::filesystem::create_directory(data() / "TEMP");
    pack.setCode(&cb);
    pack.setProgress(&progress);
    pack.setTempDir(data() / "TEMP");
    pack.setDataDir(data());
    pack.setPause([](int) {});
  }

  // Runs one table (lower-case name) in a mode.
  int run(const std::string& name, const char* mode = "5") {
    // The first three letters serve as the prefix: "meb_mast" gives "meb".
    pack.setTable(name.substr(0, 3), name, 0);
    pack.setRoutine(launcher::routineFor(name));
    pack.setMode(mode);
    return pack.process();
  }

  std::vector<std::string> workFiles() const { return launcher::findFiles(data(), "#*"); }

  // The tags of a table's production index as "name|expr|filter|unique|descending".
  std::vector<std::string> tagsOf(const std::string& file) {
    std::vector<std::string> out;
    DATA4* d = d4open(&cb, (data() / file).string().c_str());
    EXPECT_NE(d, nullptr);
    if (!d) return out;
    INDEX4* index = i4open(d, nullptr);
    EXPECT_NE(index, nullptr);
    if (index) {
      TAG4INFO* tags = i4tagInfo(index);
      // The list ends at the entry whose name is null; the texts are copied before the list is
      // freed and the table closed.
      for (int i = 0; tags[i].name; ++i)
        out.push_back(std::string(tags[i].name) + "|" + tags[i].expression + "|" +
                      (tags[i].filter ? tags[i].filter : "") + "|" +
                      std::to_string(tags[i].unique) + "|" + std::to_string(tags[i].descending));
      // i4tagInfo allocates the list, and freeing it is the caller's job.
      u4free(tags);
    }
    d4close(d);
    return out;
  }

  std::vector<std::string> definedTags(const char* table) {
    std::vector<std::string> out;
    for (const auto& t : launcher::findDefinition(table)->tags)
      out.push_back(std::string(t.name) + "|" + t.expression + "|" +
                    (t.filtered ? launcher::kNotDeletedFilter : "") + "|" +
                    std::to_string(t.unique) + "|" + std::to_string(t.descending));
    return out;
  }

  hubtest::ScriptedHost host;
  RecordingProgress progress;
  launcher::filPack pack;
};

}  // namespace launchertest
