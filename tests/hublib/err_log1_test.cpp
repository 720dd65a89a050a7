/*
 * Opens the error-log table through its record class and checks both outcomes: a missing file is
 * created and can be opened again, while a file that is not a table is refused and left untouched.
 * Both tests reach the engine through the fixture's cb.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TableFixture.h"
#include "hublib/ErrLog1.h"

using ErrLog1 = hubtest::TableFolder;

TEST_F(ErrLog1, CreatedWhenMissingThenOpened) {
  hub::ERR_LOG1 log;
  ASSERT_EQ(log.open(cb), 0);
  ASSERT_TRUE(log.data.isValid());
  EXPECT_EQ(d4numFields(log.data), 14);
  EXPECT_EQ(log.ERR_STR.len(), 50u);
  EXPECT_EQ(log.ERR_DAY.type(), 'D');
  EXPECT_STREQ(log.DEBUG_INFO.name(), "DEBUG_INFO");
  EXPECT_EQ(cb.errOpen, 1);
  EXPECT_EQ(cb.autoOpen, 0);

  // Closing first makes the second open read the file on disk instead of meeting a table that is
  // still open.
  log.data.close();

  hub::ERR_LOG1 again;
  ASSERT_EQ(again.open(cb), 0);
  EXPECT_EQ(d4recCount(again.data), 0);
  hub::ERR_LOG1 copy(again);
  EXPECT_EQ(copy.data.data, again.data.data);
  EXPECT_TRUE(copy.SYS_ID.isValid());
  EXPECT_EQ(copy.SYS_ID.field, again.SYS_ID.field);  // bound anew to the same field
}

TEST_F(ErrLog1, ADamagedFileIsNotOverwritten) {
  { std::ofstream(dir / "ERR_LOG1.DBF", std::ios::binary) << "not a table"; }
  hub::ERR_LOG1 log;
  EXPECT_NE(log.open(cb), 0);
  EXPECT_FALSE(log.data.isValid());
  EXPECT_FALSE(log.SYS_ID.isValid());
  std::ifstream in(dir / "ERR_LOG1.DBF");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "not a table");
  // Clears the code that the refused open may have left in cb.
  cb.errorCode = 0;
}
