// The start of qor_ext: the data module over a data directory, and a clear
// message instead of a crash when SYS_MAST is missing or damaged.
#include <gtest/gtest.h>

#include <fstream>

#include "SystemTables.h"
#include "TableTestSupport.h"
#include "app/ProgramSettings.h"
#include "app/ProgramStart.h"

namespace {

class ProgramStart : public testing::Test {
 protected:
  // The folder belongs to the fixture, so each test starts with its own directory and adds the
  // tables it needs.
  QString dir() const { return QString::fromStdString(folder.path()); }
  cb4test::TempFolder folder;
};

}  // namespace

TEST_F(ProgramStart, OpensTheDirectoryOfTheArgument) {
  systables::CreateSystemTable(folder.path(), "SYS_MAST");
  systables::AppendRows(
      folder.path(), "SYS_MAST",
      {{{{"SEQ_NO", "001"}, {"CUS_STR", "松濤寺"}, {"ELS_VER", "0.1.0"}, {"PRI_VER", "00001"}}}});
  // The argument wins over the second parameter, here a different directory, and its trailing
  // slash is dropped: DataDir equals dir(). The next test passes no argument, and the second
  // parameter is used.
  const office::StartResult r = office::OpenDataModule({dir() + "/"}, QStringLiteral("/"));
  ASSERT_TRUE(r.module) << r.error.toStdString();
  EXPECT_EQ(r.module->DataDir, dir());
  EXPECT_EQ(r.module->CusStr, QStringLiteral("松濤寺"));
}

TEST_F(ProgramStart, AMissingOrDamagedParameterTableGivesAMessage) {
  // The empty text stands for the missing file: it is removed and not written again. The other
  // text leaves a file that is no table.
  for (const char* damage : {"", "not a table at all"}) {
    std::filesystem::remove(folder.file("SYS_MAST.DBF"));
    if (*damage) std::ofstream(folder.file("SYS_MAST.DBF")) << damage;
    const office::StartResult r = office::OpenDataModule({}, dir());
    EXPECT_FALSE(r.module);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("無法開啟資料目錄【") + dir() + "】"))
        << r.error.toStdString();
  }
}

TEST_F(ProgramStart, TheCodePageSettingSwitchesTo936OnlyWhenItSaysSo) {
  const QString ini = dir() + "/qor_ext.ini";
  for (auto [value, expected] : {std::pair{"936", true}, std::pair{"950", false},
                                 std::pair{"", false}, std::pair{"gbk", false}}) {
    {
      // The inner block matters: QSettings writes its changes out at the latest when destroyed, so
      // the file is complete before it is read back.
      QSettings write(ini, QSettings::IniFormat);
      write.clear();
      // For the empty case the key is left out altogether, which must mean false as well.
      if (*value) write.setValue(QStringLiteral("AnsiCodePage"), QString::fromLatin1(value));
    }
    EXPECT_EQ(office::ReadProgramSettings(QSettings(ini, QSettings::IniFormat)).codePage936,
              expected)
        << value;
  }
}
