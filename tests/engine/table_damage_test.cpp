// Damaged and foreign-shaped files: a clear error through the engine, no
// crash, and no byte of the file changed. Counts that disagree with the file
// length are repaired from it.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/Codes.h"
#include "xbase/Table.h"

namespace {

using xb::Table;

// Googletest builds a new fixture for each test, so every test has its own folder and its own list
// of recorded errors. Records made here are 15 bytes long: the deletion flag, then 6, 4 and 4
// bytes of fields.
class TableDamage : public ::testing::Test {
 protected:
  // A good table with memo; answers its bytes.
  std::string makeGood(int records = 3) {
    Table* t = Table::create(engine, dir.file("GOOD.DBF"),
                             {{"NAME", 'C', 6}, {"N", 'N', 4}, {"NOTE", 'M', 4}});
    EXPECT_NE(t, nullptr);
    for (int i = 1; i <= records; ++i) {
      // Record i holds "R" and i, the number i and "memo " and i, so a test can tell from the text
      // which record it stands on.
      t->appendStart();
      t->field(0).assign("R" + std::to_string(i));
      t->field(1).assignNumber(i);
      t->field(2).assignMemo("memo " + std::to_string(i));
      EXPECT_EQ(t->append(), 0);
    }
    EXPECT_EQ(t->close(), 0);
    return fileBytes(dir.file("GOOD.DBF"));
  }

  TempDir dir;
  RecordingEngine engine;
};

TEST_F(TableDamage, BrokenHeadersAreRefusedUntouched) {
  const std::string good = makeGood();
  const std::size_t hl = u16At(good, 8);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // Each entry damages one property of the header. Field descriptors start at byte 32 and take 32
  // bytes each, with the type at 11, the width at 16 and the flags at 18 inside one. So 32 + 32 +
  // 16 is the width of N, and 32 + 3 * 32 = 128 is the byte that ends the list of three. Lengths
  // are little-endian: FF 7F reads as 32767.
  const Case cases[] = {
      {"empty file", [](std::string& b) { b.clear(); }},
      {"shorter than a header", [](std::string& b) { b.resize(20); }},
      {"unknown version", [](std::string& b) { b[0] = '\x99'; }},
      {"header length too small", [](std::string& b) { b[8] = 10, b[9] = 0; }},
      {"header cut off", [&](std::string& b) { b.resize(hl - 100); }},
      {"record length disagrees", [](std::string& b) { b[10] = 99; }},
      {"record length zero", [](std::string& b) { b[10] = 0, b[11] = 0; }},
      {"no end of the field list", [](std::string& b) { b[32 + 3 * 32] = 'X'; }},
      {"unknown field type", [](std::string& b) { b[32 + 11] = 'V'; }},
      {"numeric width 30", [](std::string& b) { b[32 + 32 + 16] = 30; }},
      {"date width 4", [](std::string& b) { b[32 + 32 + 11] = 'D'; }},
      {"field name with a control byte", [](std::string& b) { b[32] = '\x01'; }},
      {"no field name", [](std::string& b) { b[32] = '\0'; }},
      {"two fields with one name", [](std::string& b) { b.replace(32 + 32, 1, "NAME", 4); }},
      {"nullable without null flags", [](std::string& b) { b[32 + 18] = 0x02; }},
      {"header length past the file", [](std::string& b) { b[8] = '\xFF', b[9] = '\x7F'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a fresh copy of the good bytes, so damages do not add up and a
    // refusal belongs to the one named in the trace.
    std::string bytes = good;
    c.damage(bytes);
    writeBytes(dir.file("BAD.DBF"), bytes);
    engine.errors.clear();
    EXPECT_EQ(Table::open(engine, dir.file("BAD.DBF")), nullptr);
    // One failed open gives exactly one error, counted from the clear() just before it. A second
    // report from a deeper layer would fail here.
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_LT(engine.errors[0].code, 0);
    EXPECT_NE(engine.errors[0].text.find("BAD.DBF"), std::string::npos) << engine.errors[0].text;
    EXPECT_EQ(fileBytes(dir.file("BAD.DBF")), bytes);
    // A refused table must not stay registered with the engine, where later calls could still
    // reach it.
    EXPECT_TRUE(engine.tables().empty());
  }
}

TEST_F(TableDamage, BrokenMemoFilesAreReportedWithoutHarm) {
  makeGood();
  // Kept in memory because the steps below overwrite GOOD.FPT on disk, and each damaged version is
  // made from these bytes.
  const std::string fpt = fileBytes(dir.file("GOOD.FPT"));
  {
    // Missing memo file.
    std::filesystem::rename(dir.file("GOOD.FPT"), dir.file("GONE.FPT"));
    engine.errors.clear();
    EXPECT_EQ(Table::open(engine, dir.file("GOOD.DBF")), nullptr);
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errors[0].code, xb::e4open);
    std::filesystem::rename(dir.file("GONE.FPT"), dir.file("GOOD.FPT"));
  }
  {
    // Memo header cut short, and a block size of 0.
    for (std::string bad : {fpt.substr(0, 100), std::string(fpt).replace(4, 4, 4, '\0')}) {
      writeBytes(dir.file("GOOD.FPT"), bad);
      engine.errors.clear();
      EXPECT_EQ(Table::open(engine, dir.file("GOOD.DBF")), nullptr);
      ASSERT_EQ(engine.errors.size(), 1u);
      EXPECT_EQ(engine.errors[0].code, xb::e4memoCorrupt);
      EXPECT_EQ(fileBytes(dir.file("GOOD.FPT")), bad);
    }
  }
  // Memo pointers past the end, and a memo length that runs past the end.
  std::string shortFpt = fpt;
  // The cut takes the end of the file, where the memo of record 3, the last one appended, lies.
  // The memo header stays whole, so the open succeeds and the damage shows only when that memo is
  // read.
  shortFpt.resize(fpt.size() - 64);
  writeBytes(dir.file("GOOD.FPT"), shortFpt);
  const std::string dbf = fileBytes(dir.file("GOOD.DBF"));
  Table* t = Table::open(engine, dir.file("GOOD.DBF"));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->go(3), 0);
  std::string text;
  // Cleared after the open and the move, so that the two errors counted below are one from
  // memoText() and one from memoLength().
  engine.errors.clear();
  EXPECT_EQ(t->field(2).memoText(text), xb::e4memoCorrupt);
  EXPECT_EQ(t->field(2).memoLength(), xb::e4memoCorrupt);
  ASSERT_EQ(engine.errors.size(), 2u);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(t->fieldValue(2).text, "") << "an expression sees an empty memo";
  ASSERT_EQ(t->go(1), 0);
  ASSERT_EQ(t->recordBuffer()[12 + 1], 0);
  t->recordBuffer()[12 + 1] = 0x10;  // block 8 + 4096
  EXPECT_EQ(t->field(2).memoText(text), xb::e4memoCorrupt);
  // The pointer was changed in the record buffer only. It has to be dropped before the compression
  // and the close, or the comparison of the table's bytes below could find it in the file.
  t->refresh();
  EXPECT_EQ(t->memoCompress(), xb::e4memoCorrupt) << "compression stops at the damage";
  ASSERT_EQ(t->close(), 0);
  EXPECT_EQ(fileBytes(dir.file("GOOD.DBF")), dbf);
  EXPECT_EQ(fileBytes(dir.file("GOOD.FPT")), shortFpt);
  // The two entries are GOOD.DBF and GOOD.FPT. GONE.FPT was renamed back above, so a third entry
  // could only be something the stopped compression left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
      << "no temporary file is left behind";
}

TEST_F(TableDamage, CountIsRepairedFromTheFileLength) {
  const std::string good = makeGood(12);
  const std::size_t hl = u16At(good, 8), rl = u16At(good, 10);
  struct Case {
    const char* what;
    unsigned headerCount;
    std::size_t extraBytes;  // after the 12 records (0x1A included)
    unsigned expected;
  };
  // The file length decides in each case. With 15-byte records, half a record adds 1 + 7 = 8
  // bytes, and 188 / 15 still gives 12 whole records.
  const Case cases[] = {
      {"count short after a crash", 10, 1, 12},
      {"count too high", 15, 1, 12},
      {"half a record at the end", 12, 1 + rl / 2, 12},
      {"no end-of-file byte", 12, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good.substr(0, hl + 12 * rl) + std::string(c.extraBytes, '\x1A');
    // Only the low byte of the four-byte count is set. That is enough because the counts here are
    // below 256 and the other three bytes are already zero for 12 records.
    bytes[4] = static_cast<char>(c.headerCount);
    writeBytes(dir.file("GOOD.DBF"), bytes);

    // The read-only open has to come first: it must work out the right count while the header on
    // disk is still wrong. A writable open before it would have repaired the file and left nothing
    // to show.
    engine.settings.readOnly = true;
    Table* t = Table::open(engine, dir.file("GOOD.DBF"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->recordCount(), c.expected);
    t->close();
    EXPECT_EQ(fileBytes(dir.file("GOOD.DBF")), bytes) << "read-only opens write nothing";

    engine.settings.readOnly = false;
    t = Table::open(engine, dir.file("GOOD.DBF"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->recordCount(), c.expected);
    ASSERT_EQ(t->bottom(), 0);
    EXPECT_EQ(t->field(0).text(), "R12   ");
    t->close();
    // Read from the disk after the close, so this checks the repaired header itself and not just
    // the count the table object held.
    EXPECT_EQ(u32At(fileBytes(dir.file("GOOD.DBF")), 4), c.expected);
  }
}

// A field list longer than the open's first read of the header: the table
// opens with every field, and one cut inside that longer list is refused.
TEST_F(TableDamage, LongFieldListsOpenWholeOrAreRefused) {
  // 200 descriptors of 32 bytes after the first 32 make 6432 bytes, well over one 4096-byte page.
  std::vector<xb::FieldSpec> fields;
  for (int i = 0; i < 200; ++i) fields.push_back({"F" + std::to_string(i), 'C', 4});
  Table* t = Table::create(engine, dir.file("WIDE.DBF"), fields);
  ASSERT_NE(t, nullptr);
  for (const char* last : {"ONE", "TWO"}) {
    t->appendStart();
    t->field(0).assign("A");
    // The last field sits at the far end of the record, at 1 + 199 * 4 = 797, so its text comes
    // back right only if every descriptor before it was read with its proper width.
    t->field(199).assign(last);
    ASSERT_EQ(t->append(), 0);
  }
  ASSERT_EQ(t->close(), 0);
  const std::string wide = fileBytes(dir.file("WIDE.DBF"));
  ASSERT_GT(u16At(wide, 8), 4096u) << "the header must be longer than one page";

  t = Table::open(engine, dir.file("WIDE.DBF"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->fieldCount(), 200);
  EXPECT_EQ(t->recordCount(), 2u);
  ASSERT_EQ(t->bottom(), 0);
  EXPECT_EQ(t->field(199).text(), "TWO ");
  EXPECT_EQ(t->field("F150")->text(), "    ");
  t->close();

  // 5000 bytes end inside the 156th descriptor, since (5000 - 32) / 32 is 155.25. That is past the
  // first page but before the end of the list.
  std::string cut = wide.substr(0, 5000);
  writeBytes(dir.file("WIDE.DBF"), cut);
  engine.errors.clear();
  EXPECT_EQ(Table::open(engine, dir.file("WIDE.DBF")), nullptr);
  ASSERT_EQ(engine.errors.size(), 1u);
  EXPECT_NE(engine.errors[0].text.find("WIDE.DBF"), std::string::npos) << engine.errors[0].text;
  EXPECT_EQ(fileBytes(dir.file("WIDE.DBF")), cut);
}

// Random damage to the header, the records and the memo file: every open
// and every read either works or answers a negative code, and nothing
// crashes or writes.
TEST_F(TableDamage, RandomDamageNeverCrashes) {
  const std::string good = makeGood(5);
  const std::string goodMemo = fileBytes(dir.file("GOOD.FPT"));
  std::mt19937 random(20240229);  // fixed: the same files on every run
  // Answers an index from 0 to n - 1. n must be at least 1, as n - 1 would wrap around for 0.
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  // Read-only, so that an open which corrects a damaged count does so in memory and the byte
  // comparison at the end of each round holds.
  engine.settings.readOnly = true;
  int opened = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = good, memo = goodMemo;
    // Rounds take turns: the first 200 bytes of the table, where the header is, then any byte of
    // the table, then any byte of the memo file.
    std::string& target = round % 3 == 2 ? memo : bytes;
    const std::size_t limit =
        round % 3 == 0 ? std::min<std::size_t>(target.size(), 200) : target.size();
    // One to four bytes are replaced. A drawn value may equal the old one, so a round can leave
    // the file as it was.
    for (std::size_t k = 1 + pick(4); k > 0; --k)
      target[pick(limit)] = static_cast<char>(pick(256));
    // Every seventh round also cuts the same file to a shorter length, possibly to nothing.
    if (round % 7 == 0) target.resize(pick(target.size()));
    writeBytes(dir.file("GOOD.DBF"), bytes);
    writeBytes(dir.file("GOOD.FPT"), memo);
    Table* t = Table::open(engine, dir.file("GOOD.DBF"));
    if (t == nullptr) {
      EXPECT_LT(engine.errorCode(), 0);
      continue;
    }
    ++opened;
    // Any nonzero code ends the walk, so the end of the table and a failed read both lead to the
    // close.
    for (int rc = t->top(); rc == 0; rc = t->skip()) {
      for (int f = 0; f < t->fieldCount(); ++f) {
        std::string text;
        t->field(f).text();
        t->fieldValue(f);
        // Asked of every field and not only of the memo, because damage may have changed a field's
        // type. Zero or a negative code is accepted, a positive one is not.
        EXPECT_LE(t->field(f).memoText(text), 0);
      }
    }
    t->close();
    EXPECT_EQ(fileBytes(dir.file("GOOD.DBF")), bytes);
  }
  // Guards the test itself: if nearly every damaged file were refused at the open, the reading
  // loop above would hardly run and prove little.
  EXPECT_GT(opened, 100) << "the damage left many files readable";
}

}  // namespace
