#include <gtest/gtest.h>

#include "ServerProcess.h"
#include "compat/Data4.h"
#include "compat/Field4.h"
#include "compat/Index4.h"

// What a client appends through the server is in the server's files, and a
// walk in tag order and a seek find it again.
TEST(ServerTables, AppendedThroughTheServerReadBackThereAndFromTheFiles) {
  srvtest::ServerFixture f;
  ASSERT_GT(f.server().port(), 0);
  int rc = 0;
  CODE4* cb = f.connect(&rc);
  ASSERT_EQ(rc, 0);
  FIELD4INFO fields[] = {{(char*)"NAME", 'C', 20, 0, 0},
                         {(char*)"AGE", 'N', 5, 0, 0},
                         {(char*)"NOTE", 'M', 10, 0, 0},
                         {nullptr, 0, 0, 0, 0}};
  TAG4INFO tags[] = {{(char*)"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  DATA4* d = d4create(cb, "people", fields, tags);
  ASSERT_NE(d, nullptr) << code4errorCode(cb, 0);
  for (int i = 0; i < 100; ++i) {
    d4appendStart(d, 0);
    f4assign(d4field(d, "NAME"), ("N" + std::to_string(1000 - i)).c_str());
    f4assignLong(d4field(d, "AGE"), i);
    if (i % 10 == 0) f4memoAssign(d4field(d, "NOTE"), ("memo " + std::to_string(i)).c_str());
    ASSERT_EQ(d4append(d), 0);
  }
  EXPECT_EQ(d4recCount(d), 100);
  d4tagSelect(d, d4tag(d, "NAME"));
  int n = 0;
  for (int r = d4top(d); r == 0; r = d4skip(d, 1)) ++n;
  EXPECT_EQ(n, 100);
  EXPECT_EQ(d4seek(d, "N950"), 0);
  EXPECT_EQ(f4long(d4field(d, "AGE")), 50);
  EXPECT_STREQ(f4memoStr(d4field(d, "NOTE")), "memo 50");
  d4close(d);
  code4initUndo(cb);

  Code4 local;
  Data4 file(local, f.file("PEOPLE.DBF").c_str());
  ASSERT_TRUE(file.isValid());
  EXPECT_EQ(file.recCount(), 100);
  file.go(51);
  EXPECT_STREQ(f4memoStr(d4field(file, "NOTE")), "memo 50");
}
