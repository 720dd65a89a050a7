// The order in which a change writes its files. A record write or an
// append keeps the table's bytes and the index pages in one write of the
// journal before any of them is touched (one sync when durable), then
// writes the table and index, then wipes the journal's mark. An append
// writes its record before its keys: others reading the table never find a
// key whose record is not there yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IndexTableFixture.h"
#include "IndexTestSupport.h"
#include "xbase/Engine.h"
#include "xbase/File.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace xb {
namespace {

std::vector<std::string> writes;  // extension of the file of each write

void noteWrite(int fd, std::uint64_t, const void*, std::size_t) {
  writes.push_back(
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).extension().string());
}

// What one change wrote, neighbouring writes of one file told once.
std::string shape(const std::vector<std::string>& w) {
  std::string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const bool journal = w[i] == ".JNL";
    if (i > 0 && (w[i - 1] == ".JNL") == journal) continue;
    out += journal ? "J" : "D";
  }
  return out;
}

TEST(JournalOrder, ChangesKeepTheirJournalInOneWriteAndAppendsPutTheRecordFirst) {
  for (const bool durable : {false, true}) {
    SCOPED_TRACE(durable ? "durable" : "not durable");
    xbtest::IndexScratch scratch;
    Engine engine;
    engine.settings.durable = durable;
    Table* t = Table::create(engine, scratch.file("ROADS.DBF"), xbtest::roadFields());
    ASSERT_NE(t, nullptr);
    auto indexes = std::make_unique<TableIndexes>(*t);
    ASSERT_NE(indexes->create("", xbtest::roadTags()), nullptr);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(t->appendStart(), 0);
      xbtest::putRecord(*t, "TPE", std::string(1, char('A' + i)), i, 2460000 + i);
      ASSERT_EQ(t->append(), 0);
    }
    auto record = [&](const std::function<int()>& change) {
      writes.clear();
      writehook::set(noteWrite);
      const int rc = change();
      writehook::set(nullptr);
      return rc;
    };
    struct Case {
      const char* what;
      std::function<int()> change;
    };
    const Case writesOfRecords[] = {
        {"update of a key",
         [&] {
           if (t->go(2) != 0) return -1;
           t->field(1).assign("ZZ");
           return t->write();
         }},
        {"deletion",
         [&] {
           if (t->go(1) != 0) return -1;
           t->deleteRecord();
           return t->write();
         }},
    };
    for (const Case& c : writesOfRecords) {
      ASSERT_EQ(record(c.change), 0) << c.what;
      EXPECT_EQ(shape(writes), "JDJ") << c.what;
      EXPECT_GT(std::count(writes.begin(), writes.end(), ".CDX"), 0) << c.what;
      EXPECT_GT(std::count(writes.begin(), writes.end(), ".DBF"), 0) << c.what;
      EXPECT_EQ(std::count(writes.begin(), writes.end(), ".JNL"), 2) << c.what;
    }

    ASSERT_EQ(record([&] {
                if (t->appendStart() != 0) return -1;
                xbtest::putRecord(*t, "KHH", "Q", 9, 2460100);
                return t->append();
              }),
              0);
    const auto dbf = std::find(writes.begin(), writes.end(), ".DBF");
    const auto cdx = std::find(writes.begin(), writes.end(), ".CDX");
    ASSERT_NE(cdx, writes.end());
    EXPECT_LT(dbf, cdx) << "the appended record goes before its keys";
    EXPECT_EQ(shape(writes), "JDJ");
    EXPECT_EQ(std::count(writes.begin(), writes.end(), ".JNL"), 2);
    xbtest::expectTagsTrue(*indexes);
    indexes.reset();
    t->close();
  }
}

}  // namespace
}  // namespace xb
