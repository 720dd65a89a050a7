// The engine instance: error reporting to the handler and the error file,
// error texts, tables by alias, and closing everything it opened.
#include <gtest/gtest.h>

#include <set>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/Codes.h"
#include "xbase/Table.h"

namespace {

using xb::Engine;
using xb::Table;

TEST(EngineErrors, ErrorSetsTheCodeWritesTheFileAndCallsTheHandler) {
  TempDir dir;
  RecordingEngine engine;
  const std::time_t when = 1704164645;
  // The engine takes its time from this function, so the stamp in the error file can be predicted.
  // The expected text goes through localtime_r as well, which lets the test pass in any time zone.
  engine.clock = [when] { return when; };
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  engine.setErrorFile(dir.file("c4err.log"));
  // error() hands back the code it was given, so a caller can report and return in one statement.
  // This call ends up as the standard text for the code, a colon and the file name.
  EXPECT_EQ(engine.error(xb::e4open, "", "AUT_MAST.DBF"), xb::e4open);
  EXPECT_EQ(engine.errorCode(), xb::e4open);
  ASSERT_EQ(engine.errors.size(), 1u);
  EXPECT_EQ(engine.errors[0].text, "Error opening a file: AUT_MAST.DBF");
  // A text passed by the caller replaces the standard one for the code.
  EXPECT_EQ(engine.error(xb::e4data, "header is truncated"), xb::e4data);
  // The file keeps both reports in call order, one line each: stamp, numeric code, text.
  EXPECT_EQ(fileBytes(dir.file("c4err.log")), std::string(stamp) +
                                                  " -60 Error opening a file: AUT_MAST.DBF\n" +
                                                  stamp + " -200 header is truncated\n");
  engine.setErrorCode(0);
  EXPECT_EQ(engine.errorCode(), 0);

  // A table's error names the file and reaches the same places.
  EXPECT_EQ(Table::open(engine, dir.file("MISSING")), nullptr);
  // The name was given without an extension, so finding "MISSING.dbf" also shows that open() added
  // one.
  EXPECT_NE(fileBytes(dir.file("c4err.log")).find("MISSING.dbf"), std::string::npos);
}

TEST(EngineErrors, EveryCodeHasItsOwnText) {
  const int codes[] = {
      xb::r4success,       xb::r4after,         xb::r4eof,          xb::r4bof,
      xb::r4entry,         xb::r4descending,    xb::r4unique,       xb::r4uniqueContinue,
      xb::r4locked,        xb::r4noCreate,      xb::r4noOpen,       xb::r4connected,
      xb::r4active,        xb::e4close,         xb::e4create,       xb::e4len,
      xb::e4lenSet,        xb::e4lock,          xb::e4open,         xb::e4permiss,
      xb::e4access,        xb::e4numFiles,      xb::e4fileFind,     xb::e4instance,
      xb::e4read,          xb::e4remove,        xb::e4rename,       xb::e4unlock,
      xb::e4write,         xb::e4data,          xb::e4fieldName,    xb::e4fieldType,
      xb::e4recordLen,     xb::e4append,        xb::e4entry,        xb::e4index,
      xb::e4tagName,       xb::e4unique,        xb::e4tagInfo,      xb::e4commaExpected,
      xb::e4complete,      xb::e4dataName,      xb::e4lengthErr,    xb::e4notConstant,
      xb::e4numParms,      xb::e4overflow,      xb::e4rightMissing, xb::e4typeSub,
      xb::e4unrecFunction, xb::e4unrecOperator, xb::e4unrecValue,   xb::e4unterminated,
      xb::e4memoCorrupt,   xb::e4memory,        xb::e4null,         xb::e4parm,
      xb::e4info};
  std::set<std::string> texts;
  // insert() reports false when the text is already in the set, so two codes sharing a text fail
  // here, and the message shows the second of them.
  for (int code : codes) EXPECT_TRUE(texts.insert(Engine::errorText(code)).second) << code;
  // A code without a text of its own still gives a readable message that carries the number.
  EXPECT_EQ(Engine::errorText(-12345), "Error -12345");
}

TEST(EngineTables, OwnsItsTablesInOpeningOrder) {
  TempDir dir;
  RecordingEngine maker;
  // A separate engine makes the files and closes each one at once, so the engine under test starts
  // with no tables.
  for (const char* name : {"AUT_MAST", "SES_MAST", "SYS_MAST"})
    ASSERT_EQ(Table::create(maker, dir.file(name), autMastFields())->close(), 0);

  auto engine = std::make_unique<RecordingEngine>();
  engine->settings.lockAttempts = 1;
  Table* ses = Table::open(*engine, dir.file("SES_MAST"));
  Table* aut = Table::open(*engine, dir.file("AUT_MAST"));
  Table* sys = Table::open(*engine, dir.file("SYS_MAST"));
  ASSERT_TRUE(ses && aut && sys);
  // The list follows the order of the open() calls, SES before AUT, and not the order of the
  // names.
  EXPECT_EQ(engine->tables(), (std::vector<Table*>{ses, aut, sys}));
  // The lookup ignores case: the table was opened as AUT_MAST.
  EXPECT_EQ(engine->tableByAlias("aut_mast"), aut);
  EXPECT_EQ(engine->tableByAlias("NONE"), nullptr);
  // Closing a table takes it off the engine's list and leaves the others in order. The pointer aut
  // is not used after this.
  ASSERT_EQ(aut->close(), 0);
  EXPECT_EQ(engine->tables(), (std::vector<Table*>{ses, sys}));

  // Changes still in a buffer are written when the engine closes everything.
  ASSERT_EQ(sys->appendStart(), 0);
  sys->field(0).assign("001");
  ASSERT_EQ(sys->append(), 0);
  ASSERT_EQ(sys->go(1), 0);
  // The record was already appended with field 0 set; this second change sits only in the buffer,
  // so closeAll() has to write it.
  sys->field(1).assign("20240101");
  ASSERT_EQ(sys->lockAll(), 0);
  engine->closeAll();
  EXPECT_TRUE(engine->tables().empty());
  // Reading through the other engine shows what reached the file, not what the first engine held
  // in memory.
  Table* check = Table::open(maker, dir.file("SYS_MAST"));
  ASSERT_EQ(check->lockAll(), 0) << "closing let go of the locks";
  ASSERT_EQ(check->go(1), 0);
  EXPECT_EQ(check->field(1).text(), "20240101");

  // Destroying an engine closes and frees what it still has open.
  Table* left = Table::open(*engine, dir.file("SES_MAST"));
  // An engine stays usable after closeAll() and can open tables again.
  ASSERT_NE(left, nullptr);
  // This destroys the engine with a table still open, so left must not be used from here on.
  engine.reset();
  Table* again = Table::open(maker, dir.file("SES_MAST"));
  EXPECT_EQ(again->lockAll(), 0);
}

}  // namespace
