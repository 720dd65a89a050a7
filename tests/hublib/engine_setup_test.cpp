/*
 * Exercises engine setup and the emergency closing of tables on real files in a temporary working
 * folder. The fixture has already run d0init on cb, so calls in the tests repeat the setup on an
 * engine in use. The first internal error of a run returns; the second closes the tables of
 * engines under an EngineWatch and then ends the program, which the scripted host turns into a
 * ProgramEnded exception.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TableFixture.h"
#include "hublib/EngineSetup.h"
#include "hublib/EngineShutdown.h"
#include "hublib/Messages.h"

namespace fs = std::filesystem;

using EngineSetup = hubtest::TableFolder;

TEST_F(EngineSetup, FixedSettings) {
  // The six fields start with values other than the expected ones, so a setting that d0init
  // skipped would show.
  Code4 other;
  other.autoOpen = 1;
  other.errFieldName = 0;
  other.errOpen = 0;
  other.safety = 0;
  other.readOnly = 1;
  other.accessMode = 2;
  hub::d0init(other);
  EXPECT_EQ(other.autoOpen, 0);
  EXPECT_EQ(other.errFieldName, 1);
  EXPECT_EQ(other.errOpen, 1);
  EXPECT_EQ(other.safety, 1);
  EXPECT_EQ(other.readOnly, 0);
  EXPECT_EQ(other.accessMode, 0);
  EXPECT_EQ(other.initialized, 1);
  Code4 again;
  EXPECT_EQ(hub::d0initialize(again, 1, 2, 3, 4, 5L), 0);
  EXPECT_EQ(again.autoOpen, 0);
}

TEST_F(EngineSetup, ErrorsAreAppendedToTheErrorFileOfTheWorkingFolder) {
  std::ofstream(dir / "c4err.log") << "earlier\n";
  // Setup runs again once the file has content, so this also shows that setup does not empty it.
  hub::d0init(cb);
  EXPECT_EQ(d4open(&cb, "NONE"), nullptr);  // open errors on: reported
  EXPECT_LT(static_cast<int>(cb.errorCode), 0);
  std::ifstream in(dir / "c4err.log");
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(log.rfind("earlier\n", 0), 0u);
  EXPECT_GT(log.size(), std::string("earlier\n").size());
}

TEST_F(EngineSetup, ReinitialisingAUsedEngineClosesItsTables) {
  makeTable("AUT_MAST", {{"AUT_NO", 'C', 6, 0}}, {{"000001"}});
  cb.errorCode = 0;
  ASSERT_NE(d4open(&cb, "AUT_MAST"), nullptr);
  // Changed on purpose, to see that a repeated setup restores settings as well as closing tables.
  cb.autoOpen = 1;
  hub::d0init(cb);
  EXPECT_TRUE(cb.dataList.empty());
  EXPECT_EQ(cb.autoOpen, 0);
  EXPECT_NE(d4open(&cb, "AUT_MAST"), nullptr);  // usable again
}

// A second internal error writes what the watched engines hold before the
// program ends: the changed record is on disk afterwards.
TEST_F(EngineSetup, FatalErrorWritesPendingChangesBeforeTheEnd) {
  makeTable("AUT_MAST", {{"AUT_NO", 'C', 6, 0}}, {{"000001"}});
  hubtest::ScriptedHost host;
  {
    hub::EngineWatch watch(cb);
    DATA4* d = d4open(&cb, "AUT_MAST");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4top(d), 0);
    ASSERT_EQ(d4lock(d, 1), 0);
    // This changes the record in memory and nothing below writes it explicitly, so 999999 reaches
    // the disk through the closing that the second error sets off.
    f4assign(d4field(d, "AUT_NO"), "999999");
    hub::u0error(-999, "first");
    bool tablesClosedAtTheEnd = false;
    // onEnd runs before the host throws, so the flag shows the tables were closed by then and not
    // during unwinding.
    host.onEnd = [&] { tablesClosedAtTheEnd = cb.dataList.empty(); };
    EXPECT_THROW(hub::u0error(-999, "second"), hubtest::ProgramEnded);
    EXPECT_TRUE(tablesClosedAtTheEnd);
  }
  // A separate engine reads the record from the file, not from cb's buffers.
  Code4 reader;
  hub::d0init(reader);
  DATA4* d = d4open(&reader, "AUT_MAST");
  ASSERT_NE(d, nullptr);
  d4top(d);
  EXPECT_EQ(text(d, "AUT_NO"), "999999");
}

TEST_F(EngineSetup, AWatchEndsWithItsScope) {
  hubtest::ScriptedHost host;
  makeTable("AUT_MAST", {{"AUT_NO", 'C', 6, 0}}, {{"000001"}});
  { hub::EngineWatch watch(cb); }
  ASSERT_NE(d4open(&cb, "AUT_MAST"), nullptr);
  // With one error already counted, the next call is the one that ends the program.
  hub::internalErrorCount() = 1;
  EXPECT_THROW(hub::u0error(-999), hubtest::ProgramEnded);
  EXPECT_EQ(cb.dataList.size(), 1u);  // not watched any more: left alone
}
