/*
 * Opens tables by name, shared or exclusively, and checks how a wrong record count in the file
 * header is mended. Tests damage the header bytes directly and read them back from disk, apart
 * from the engine. Locks and open modes held by another program are played by child processes,
 * whose first answer must arrive before the test goes on. Settings changed on the engine handle
 * during an open must be back at their old values afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ChildProcess.h"
#include "TableFixture.h"
#include "hublib/Globals.h"
#include "hublib/TableOpen.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::vector<std::string>> numbered(int n) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({std::to_string(1000 + i)});
  return rows;
}

// Header bytes 4-7 of a data file.
long storedCount(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char b[8] = {};
  in.read(reinterpret_cast<char*>(b), 8);
  // The count is stored lowest byte first. The top byte is widened before its shift so that a
  // value of 128 or more does not run into the sign of an int.
  return b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<long>(b[7]) << 24);
}

void setStoredCount(const fs::path& file, long count) {
  // Opening for input as well keeps the contents; output alone would empty the file. The length
  // stays as it was, so it still tells the true number of records.
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(4);
  const unsigned char b[4] = {
      static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
      static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
  io.write(reinterpret_cast<const char*>(b), 4);
}

class TableOpen : public hubtest::TableFolder {
 protected:
  void SetUp() override {
    makeTable("AUT_MAST", {{"AUT_NO", 'C', 6, 0}}, numbered(12));
    file = dir / "AUT_MAST.dbf";
    // File names may be case-sensitive here, so both spellings of the extension are tried.
    if (!fs::exists(file)) file = dir / "AUT_MAST.DBF";
    ASSERT_TRUE(fs::exists(file));
  }
  fs::path file;
};

}  // namespace

TEST_F(TableOpen, NetUseOpensByNameAndStandsOnTheFirstRecord) {
  fs::create_directory(dir / "TEMP");
  fs::copy_file(file, dir / "TEMP" / "AUT_MAST.DBF");
  // Lower case, backslashes, a leading dot folder and a missing extension must all lead to a
  // table.
  for (const char* name : {"AUT_MAST", "aut_mast", "TEMP\\AUT_MAST.DBF", ".\\AUT_MAST"}) {
    DATA4* data = nullptr;
    TAG4* tag = nullptr;
    cb.lockAttempts = 3;
    ASSERT_EQ(hub::net_use1(&cb, data, tag, name, "QOR.cpp", 77), 0) << name;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(tag, nullptr);  // no index open
    EXPECT_EQ(d4recNo(data), 1);
    EXPECT_EQ(d4recCount(data), 12);
    EXPECT_EQ(cb.lockAttempts, 3);  // put back
    EXPECT_EQ(cb.errOpen, 1);
    EXPECT_STREQ(hub::debug_info, " ");
    EXPECT_STREQ(hub::cur_file, "QOR.cpp");
    EXPECT_EQ(hub::cur_line, 77u);
    // Closed in each round, so the next name starts with a fresh open.
    d4close(data);
  }
}

TEST_F(TableOpen, NetUseOfAMissingTableFailsQuietly) {
  hubtest::ScriptedHost host;
  // Marker values that are never followed: null could not show whether a failed open leaves the
  // slots alone or clears them.
  DATA4* data = reinterpret_cast<DATA4*>(0x1);
  TAG4* tag = reinterpret_cast<TAG4*>(0x2);
  EXPECT_EQ(hub::net_use1(&cb, data, tag, "NONE", "QOR.cpp", 1), -1);
  EXPECT_EQ(data, reinterpret_cast<DATA4*>(0x1));  // slots untouched
  EXPECT_EQ(tag, reinterpret_cast<TAG4*>(0x2));
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(cb.errOpen, 1);
  EXPECT_GE(static_cast<int>(cb.errorCode), 0);  // nothing left pending to block the engine
}

TEST_F(TableOpen, HeaderWithAWrongCountIsMendedBeforeTheOpen) {
  // Twelve records are in the file, so a count of 10 would hide the last two.
  setStoredCount(file, 10);
  DATA4* data = nullptr;
  TAG4* tag = nullptr;
  ASSERT_EQ(hub::net_use1(&cb, data, tag, "AUT_MAST", "QOR.cpp", 1), 0);
  EXPECT_EQ(d4recCount(data), 12);
  d4close(data);
  // Read from the file after the close, which shows that the mended count was stored and not just
  // held in memory.
  EXPECT_EQ(storedCount(file), 12);
}

TEST_F(TableOpen, CheckDbfHeaderCases) {
  setStoredCount(file, 10);
  // A read-only engine reports the wrong count with 1 and writes nothing.
  cb.readOnly = 1;
  EXPECT_EQ(hub::checkDbfHeader(cb, file.c_str()), 1);
  EXPECT_EQ(storedCount(file), 10);
  cb.readOnly = 0;
  EXPECT_EQ(hub::checkDbfHeader(cb, file.c_str()), 0);
  EXPECT_EQ(storedCount(file), 12);
  EXPECT_EQ(hub::checkDbfHeader(cb, file.c_str()), 0);  // right already

  // An end-of-file byte after the last record does not count.
  std::ofstream(file, std::ios::binary | std::ios::app) << '\x1a';
  // A record takes 7 bytes, the deletion mark and six characters. The 85 bytes after the header
  // hold 12 whole records and one byte over.
  EXPECT_EQ(hub::checkDbfHeader(cb, file.c_str()), 0);
  EXPECT_EQ(storedCount(file), 12);

  // With errOpen at 0 a missing file is nothing to mend and answers 0.
  cb.errOpen = 0;
  EXPECT_EQ(hub::checkDbfHeader(cb, (dir / "NONE.DBF").c_str()), 0);
  cb.errOpen = 1;
}

TEST_F(TableOpen, CheckDbfHeaderLeavesFilesThatCannotTellACount) {
  std::ofstream(dir / "SHORT.DBF", std::ios::binary) << "tiny";
  EXPECT_NE(hub::checkDbfHeader(cb, (dir / "SHORT.DBF").c_str()), 0);
  // Still four bytes: no header was written into a file too short to have one.
  EXPECT_EQ(fs::file_size(dir / "SHORT.DBF"), 4u);
  // A pending error would make the engine refuse the calls that follow.
  cb.errorCode = 0;

  // Record length 0.
  std::string header(64, '\0');
  // Bytes 10 and 11, the record length, stay 0, so the file length cannot be divided into records
  // and the count of 5 must stand.
  header[0] = 0x30;
  header[4] = 5;
  header[8] = 32;
  std::ofstream(dir / "ZERO.DBF", std::ios::binary) << header;
  EXPECT_NE(hub::checkDbfHeader(cb, (dir / "ZERO.DBF").c_str()), 0);
  EXPECT_EQ(storedCount(dir / "ZERO.DBF"), 5);
  cb.errorCode = 0;
}

// A header the open refuses is left as it is, whatever its count says:
// no fields at all (header length 33), or a record length that differs
// from the fields' widths.
TEST_F(TableOpen, CheckDbfHeaderWritesNothingToAHeaderTheOpenRefuses) {
  const std::string good = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  struct Case {
    const char* name;
    int headerLength;
    int recordLengthDelta;
  };
  for (const Case c : {Case{"NOFIELDS", 33, 0}, Case{"WIDTH", 0, 7}}) {
    std::string bytes = good;
    // A header length of 0 in the case means the header keeps its fields.
    if (c.headerLength) {
      // Keeps the fixed 32 bytes and ends the field list at once with 0x0d, which makes the 33
      // bytes of a header without fields.
      bytes =
          bytes.substr(0, 32) + '\x0d' + bytes.substr(static_cast<std::size_t>(bytes[8] & 0xFF));
      bytes[8] = static_cast<char>(c.headerLength);
      bytes[9] = 0;
    }
    // For WIDTH the record length becomes 7 + 7 = 14, while the field and the deletion mark need
    // 7.
    bytes[10] = static_cast<char>(bytes[10] + c.recordLengthDelta);
    bytes[4] = 99;  // a count the length does not give
    const fs::path bad = dir / (std::string(c.name) + ".DBF");
    std::ofstream(bad, std::ios::binary) << bytes;
    EXPECT_EQ(hub::checkDbfHeader(cb, bad.c_str()), xb::e4data) << c.name;
    std::ifstream in(bad, std::ios::binary);
    // Comparing all bytes shows that even the false count of 99 is left in place.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << c.name;
    cb.errorCode = 0;
  }
}

TEST_F(TableOpen, RepairSkipsWhileAnotherProgramHoldsTheAppendLock) {
  hubtest::ChildProcess child({"hold-append", dir.path().string(), "AUT_MAST"});
  ASSERT_EQ(child.answer(), "ready");
  setStoredCount(file, 10);
  cb.lockAttempts = -1;  // even an engine set to wait for ever tries once
  // 50 says that the lock was not granted; the header keeps its count of 10 until a later call
  // gets the lock.
  EXPECT_EQ(hub::checkDbfHeader(cb, file.c_str()), 50);
  EXPECT_EQ(cb.lockAttempts, -1);
  EXPECT_EQ(storedCount(file), 10);
  EXPECT_EQ(child.release(), 0);
  EXPECT_EQ(hub::checkDbfHeader(cb, file.c_str()), 0);
  EXPECT_EQ(storedCount(file), 12);
}

TEST_F(TableOpen, ExclusiveOpenDeniesWritersAndIsDeniedByThem) {
  {
    // The block ends this writer before the exclusive open below, which would otherwise be denied
    // again.
    hubtest::ChildProcess writer({"hold-open", dir.path().string(), "AUT_MAST", "shared"});
    ASSERT_EQ(writer.answer(), "ready");
    DATA4* data = reinterpret_cast<DATA4*>(0x1);
    cb.errOpen = 1;
    cb.accessMode = 0;
    EXPECT_EQ(hub::d0use_excl(&cb, data, "AUT_MAST.DBF"), -1);
    // A failed exclusive open clears the slot, unlike net_use1, which leaves it untouched.
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(cb.errOpen, 1);
    EXPECT_EQ(cb.accessMode, 0);
  }
  DATA4* data = nullptr;
  ASSERT_EQ(hub::d0use_excl(&cb, data, "AUT_MAST.DBF"), 0);
  // Exclusive access holds for this one open and does not stay behind as the mode for later ones.
  EXPECT_EQ(cb.accessMode, 0);
  {
    hubtest::ChildProcess writer({"hold-open", dir.path().string(), "AUT_MAST", "shared"});
    EXPECT_EQ(writer.answer(), "failed");
  }
  {
    hubtest::ChildProcess other({"hold-open", dir.path().string(), "AUT_MAST.DBF", "excl"});
    EXPECT_EQ(other.answer(), "failed");
  }
  // The denial lasts as long as the table is open, so the same shared open now succeeds.
  d4close(data);
  hubtest::ChildProcess writer({"hold-open", dir.path().string(), "AUT_MAST", "shared"});
  EXPECT_EQ(writer.answer(), "ready");
}

TEST(GetDbfPath, SeparatorsOfThisSystem) {
  EXPECT_EQ(hub::get_dbfpath("TEMP\\AUT_MAST.DBF"), "TEMP/AUT_MAST.DBF");
  // No extension is added here; a name without separators comes back as it is.
  EXPECT_EQ(hub::get_dbfpath("AUT_MAST"), "AUT_MAST");
}
