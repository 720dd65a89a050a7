// The engine instance of the compatibility layer: settings, pending errors,
// the error file and direct file access.
#include <string>

#include "CompatFixture.h"

namespace {

TEST_F(CompatTest, SettingsAnswerThePreviousValueAndCheckOnlyAsks) {
  // The old engine's defaults.
  EXPECT_EQ(cb.autoOpen, 1);
  EXPECT_EQ(cb.errOpen, 1);
  EXPECT_EQ(cb.safety, 1);
  EXPECT_EQ(cb.accessMode, 0);
  EXPECT_EQ(cb.lockAttempts, -1);
  EXPECT_EQ(cb.lockDelay, 100);
  EXPECT_STREQ(code4indexExtension(&cb), "cdx");

  struct Case {
    const char* name;
    int (*call)(CODE4*, int);
    int CODE4St::*member;
  } cases[] = {
      {"accessMode", code4accessMode, &CODE4St::accessMode},
      {"autoOpen", code4autoOpen, &CODE4St::autoOpen},
      {"compatibility", code4compatibility, &CODE4St::compatibility},
      {"errOpen", code4errOpen, &CODE4St::errOpen},
      {"errExpr", code4errExpr, &CODE4St::errExpr},
      {"errFieldName", code4errFieldName, &CODE4St::errFieldName},
      {"errOff", code4errOff, &CODE4St::errOff},
      {"lockAttempts", code4lockAttempts, &CODE4St::lockAttempts},
      {"lockDelay", code4lockDelay, &CODE4St::lockDelay},
      {"log", code4log, &CODE4St::log},
      {"readOnly", code4readOnly, &CODE4St::readOnly},
      {"safety", code4safety, &CODE4St::safety},
      {"singleOpen", code4singleOpen, &CODE4St::singleOpen},
  };
  for (const auto& c : cases) {
    const int before = cb.*c.member;
    EXPECT_EQ(c.call(&cb, 3), before) << c.name;
    EXPECT_EQ(cb.*c.member, 3) << c.name;
    EXPECT_EQ(c.call(&cb, r4check), 3) << c.name;  // asking changes nothing
    EXPECT_EQ(cb.*c.member, 3) << c.name;
    c.call(&cb, before);
  }
  // Setting a member directly is what the next call uses.
  cb.lockAttempts = 7;
  EXPECT_EQ(code4lockAttempts(&cb, r4check), 7);

  // A new initialisation brings the defaults back.
  cb.autoOpen = 0;
  cb.init();
  EXPECT_EQ(cb.autoOpen, 1);
  EXPECT_EQ(cb.lockAttempts, -1);
}

TEST_F(CompatTest, PendingErrorIsReadAndResetAndBlocksUntilThen) {
  EXPECT_EQ(cb.errorCode, 0);
  EXPECT_EQ(error4(&cb, xb::e4read, 0), xb::e4read);
  EXPECT_EQ(cb.errorCode, xb::e4read);

  // While it is pending, work is refused with that code.
  FILE4 file;
  writeFile(path("A.TXT"), "abc");
  EXPECT_EQ(file4open(&file, &cb, path("A.TXT").c_str(), 0), xb::e4read);
  EXPECT_LT(file.hand, 0);

  // Reading it with a new value answers it and resets it.
  EXPECT_EQ(code4errorCode(&cb, 0), xb::e4read);
  EXPECT_EQ(code4errorCode(&cb, r4check), 0);
  EXPECT_EQ(file4open(&file, &cb, path("A.TXT").c_str(), 0), 0);
  file4close(&file);

  cb.errorCode = xb::e4data;
  EXPECT_EQ(cb.errorSet(), xb::e4data);
  EXPECT_EQ(cb.errorCode, 0);
}

TEST_F(CompatTest, ErrorsAreAppendedToTheErrorFile) {
  const std::string log = path("c4err.log");
  writeFile(log, "earlier run\n");
  ASSERT_EQ(error4file(&cb, log.c_str(), 0), 0);
  error4describe(&cb, xb::e4open, 0, "FLO_MAST.DBF", nullptr, nullptr);
  cb.errorCode = 0;
  error4(&cb, xb::e4lock, 0);
  const std::string text = readFile(log);
  EXPECT_EQ(text.rfind("earlier run\n", 0), 0u) << text;  // appended, not overwritten
  EXPECT_NE(text.find("-60"), std::string::npos) << text;
  EXPECT_NE(text.find("FLO_MAST.DBF"), std::string::npos) << text;
  EXPECT_NE(text.find("-50"), std::string::npos) << text;
  EXPECT_STRNE(error4text(&cb, xb::e4open), "");

  // Overwrite empties it; a folder that does not exist is refused.
  ASSERT_EQ(error4file(&cb, log.c_str(), 1), 0);
  EXPECT_EQ(readFile(log), "");
  EXPECT_EQ(error4file(&cb, path("no/such/dir/c4err.log").c_str(), 0), xb::e4create);
}

TEST_F(CompatTest, ExitTestCallsTheHandlerOnlyWithAnError) {
  int seen = 0;
  cb.exitHandler = [&](int code) { seen = code; };
  EXPECT_EQ(cb.exitTest(), 0);
  EXPECT_EQ(seen, 0);
  cb.errorCode = xb::e4lock;
  EXPECT_EQ(cb.exitTest(), xb::e4lock);
  EXPECT_EQ(seen, xb::e4lock);
}

TEST_F(CompatTest, StandAloneBuildRefusesAServer) {
  EXPECT_LT(code4connect(&cb, "localhost", "89519", "PUBLIC", "", "S4SOCK.DLL"), 0);
  EXPECT_EQ(code4tranStatus(&cb), 0);
}

TEST_F(CompatTest, AllocatedInstanceIsFreedByInitUndo) {
  CODE4* p = code4initP();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->initialized, 1);
  EXPECT_EQ(code4initUndo(p), 0);  // frees it: a leak checker would tell otherwise
}

TEST_F(CompatTest, FileAccessReadsWritesAndLocks) {
  writeFile(path("HEAD.DBF"), std::string(32, 'x'));
  FILE4 file;
  // Names are found without regard to case.
  ASSERT_EQ(file4open(&file, &cb, path("head.dbf").c_str(), 0), 0);
  EXPECT_EQ(file4len(&file), 32);
  char buf[4];
  ASSERT_EQ(file4read(&file, 4, buf, 4), 0);
  EXPECT_EQ(std::string(buf, 4), "xxxx");
  ASSERT_EQ(file4write(&file, 4, "\x0c\0\0\0", 4), 0);
  EXPECT_EQ(readFile(path("HEAD.DBF")).substr(4, 4), std::string("\x0c\0\0\0", 4));

  // A read past the end is an error, and it stays pending.
  EXPECT_EQ(file4read(&file, 30, buf, 4), xb::e4read);
  EXPECT_EQ(cb.errorSet(), xb::e4read);

  // Two opens in one process exclude each other's locks.
  FILE4 other;
  ASSERT_EQ(file4open(&other, &cb, path("HEAD.DBF").c_str(), 0), 0);
  cb.lockAttempts = 1;
  ASSERT_EQ(file4lock(&file, xb::lockoffset::kHeader, 1), 0);
  EXPECT_EQ(file4lock(&other, xb::lockoffset::kHeader, 1), xb::r4locked);
  file4unlock(&file, xb::lockoffset::kHeader, 1);
  EXPECT_EQ(file4lock(&other, xb::lockoffset::kHeader, 1), 0);
  file4close(&other);
  file4close(&file);

  // Read-only opens refuse writes.
  cb.readOnly = 1;
  ASSERT_EQ(file4open(&file, &cb, path("HEAD.DBF").c_str(), 0), 0);
  EXPECT_LT(file4write(&file, 0, "y", 1), 0);
  file4close(&file);
}

TEST_F(CompatTest, MissingFileIsQuietWithOpenErrorsOff) {
  FILE4 file;
  cb.errOpen = 0;
  EXPECT_EQ(file4open(&file, &cb, path("NONE.DBF").c_str(), 0), xb::r4noOpen);
  EXPECT_EQ(cb.errorCode, xb::r4noOpen);  // pending but not blocking
  cb.errOpen = 1;
  EXPECT_EQ(file4open(&file, &cb, path("NONE.DBF").c_str(), 0), xb::e4open);
  EXPECT_EQ(cb.errorCode, xb::e4open);
}

}  // namespace
