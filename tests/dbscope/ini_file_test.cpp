// DBSCOPE.INI as the office's other programs share it: read and changed
// without touching a byte that was not changed.
#include <gtest/gtest.h>

#include <QFile>
#include <fstream>
#include <sstream>

#include "IniFile.h"
#include "TableTestSupport.h"
#include "xbase/CodePage.h"

using dbscope::IniFile;

namespace {

// The tests write their text in UTF-8 and turn it into code page 950 bytes here, since IniFile
// works on raw bytes in that encoding. Parsing and editing are checked in memory through
// FromBytes, Value, SetValue and Bytes. The last test then takes the same operations through Load
// and Save in a temporary folder. Results are compared byte for byte, so a changed line ending or
// space counts as a failure.
std::string big5(const char* utf8) {
  return xb::codepage::fromUtf8(std::string(utf8), xb::CodePageId::Cp950);
}

// Binary mode keeps CR LF pairs as they are on disk; a text-mode read could hide a changed line
// ending on some platforms.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines in the tables' code page; "也" (A4 5D) ends in "]", "么" (A4 5C) in "\".
const std::string kShared = big5(
    "; 說明：勿改動\r\n"
    "[FLO_MAST]\r\n"
    "DESCRIPTION=信徒資料\r\n"
    "FLO_NA = 戶長姓名,也么 \r\n"
    "garbage line without equals\r\n"
    "\r\n"
    "[也]\r\n"
    "KEY=也\r\n");

TEST(IniFile, ReadsAsTheProfileCallsRead) {
  // The section names differ in case, DESCRIPTION and the section itself appear twice, and one
  // header lacks its closing bracket, so each rule in the table below has a line that would break
  // it.
  const IniFile ini =
      IniFile::FromBytes(big5("top=outside\r\n"
                              "[Flo_Mast]\r\n"
                              "description=first\r\n"
                              "; NOTE=a comment\r\n"
                              "NOTE=a=b\r\n"
                              "QUOTED=\"  spaced  \"\r\n"
                              "HALF=\"only one\r\n"
                              "EMPTY=\r\n"
                              "DESCRIPTION=second\r\n"
                              "[flo_mast]\r\n"
                              "LATER=not read\r\n"
                              "[也]\n"
                              "KEY=也\n"
                              "[OPEN\n"
                              "K=unclosed section\n"));
  struct Case {
    const char* section;
    const char* key;
    const char* value;  // nullptr: absent
  };
  // Quotes are dropped only as a pair: QUOTED keeps its inner spaces, while HALF keeps its single
  // quote. A value runs from the first equals sign, so NOTE gives "a=b". The line before the first
  // header belongs to no section.
  const Case cases[] = {
      {"FLO_MAST", "DESCRIPTION", "first"},  // case ignored, the first wins
      {"FLO_MAST", "NOTE", "a=b"},
      {"FLO_MAST", "QUOTED", "  spaced  "},
      {"FLO_MAST", "HALF", "\"only one"},
      {"FLO_MAST", "EMPTY", ""},
      {"FLO_MAST", "; NOTE", nullptr},
      {"FLO_MAST", "LATER", nullptr},  // a repeated section is not read
      {"FLO_MAST", "top", nullptr},
      {"也", "KEY", "也"},
      {"OPEN", "K", "unclosed section"},
      {"NOSUCH", "KEY", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    const auto v = ini.Value(big5(c.section), c.key);
    // An absent key and an empty value are different answers: EMPTY must return an empty string,
    // NOSUCH nothing at all.
    if (c.value == nullptr)
      EXPECT_FALSE(v.has_value());
    else
      EXPECT_EQ(v.value_or("<absent>"), big5(c.value));
  }
}

// Every change leaves every other byte where it was.
TEST(IniFile, ChangesTouchTheirOwnLinesAlone) {
  struct Case {
    const char* name;
    std::string before;
    std::string section, key, value;
    std::string after;
  };
  // head and tail are kShared without its FLO_NA line, so head + new line + tail is the whole file
  // with just that line replaced.
  const std::string head = big5("; 說明：勿改動\r\n[FLO_MAST]\r\nDESCRIPTION=信徒資料\r\n");
  const std::string tail = big5("garbage line without equals\r\n\r\n[也]\r\nKEY=也\r\n");
  // A changed line is written as KEY=value and loses the spaces around the equals sign. Setting
  // the value it already has, compared without the outer spaces, must leave those spaces alone. A
  // new key goes before the blank line that closes its section, and new lines take the file's own
  // ending, or CR LF when the file is empty.
  const Case cases[] = {
      {"changed value keeps the key's spelling", kShared, "flo_mast", "fLO_na", big5("新,值"),
       head + big5("FLO_NA=新,值\r\n") + tail},
      {"same value leaves the line as written", kShared, "FLO_MAST", "FLO_NA",
       big5("戶長姓名,也么"), kShared},
      {"new key after the section's last line", kShared, "FLO_MAST", "TEL_NO1", "",
       head +
           big5("FLO_NA = 戶長姓名,也么 \r\ngarbage line without equals\r\nTEL_NO1=\r\n\r\n[也]\r\n"
                "KEY=也\r\n")},
      {"Big5 section with a \"]\" byte", kShared, big5("也"), "KEY", big5("么"),
       big5("; 說明：勿改動\r\n[FLO_MAST]\r\nDESCRIPTION=信徒資料\r\nFLO_NA = 戶長姓名,也么 \r\n"
            "garbage line without equals\r\n\r\n[也]\r\nKEY=么\r\n")},
      {"new section at the end", kShared, "EMP_MAST", "DESCRIPTION", big5("職員"),
       kShared + big5("[EMP_MAST]\r\nDESCRIPTION=職員\r\n")},
      {"empty section takes its first key", "[A]\r\n[B]\r\nX=1\r\n", "A", "K", "v",
       "[A]\r\nK=v\r\n[B]\r\nX=1\r\n"},
      {"LF file gets LF lines", "[A]\nX=1\n", "B", "K", "v", "[A]\nX=1\n[B]\nK=v\n"},
      {"last line without an ending", "[A]\r\nX=1", "A", "Y", "2", "[A]\r\nX=1\r\nY=2\r\n"},
      {"empty file", "", "A", "K", "a=b", "[A]\r\nK=a=b\r\n"},
      {"line break in a value", "", "A", "K", "one\r\ntwo", "[A]\r\nK=one  two\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile ini = IniFile::FromBytes(c.before);
    ini.SetValue(c.section, c.key, c.value);
    EXPECT_EQ(ini.Bytes(), c.after);
    // CR and LF each become one space, so "one\r\ntwo" is stored as "one", two spaces, "two" on a
    // single line. A raw line break would split the value and start a stray line.
    std::string readBack = c.value;
    for (char& ch : readBack)
      if (ch == '\r' || ch == '\n') ch = ' ';
    // Parsing the written bytes afresh shows that the value is really in the file's text, not just
    // remembered by the object that set it.
    EXPECT_EQ(IniFile::FromBytes(ini.Bytes()).Value(c.section, c.key).value_or("<absent>"),
              readBack);
  }
}

// The steps build on each other in one folder: each save leaves the file that the next step loads,
// and the final listing covers them all.
TEST(IniFile, FilesOnDisk) {
  cb4test::TempFolder folder;
  const std::string path = folder.file("DBSCOPE.INI");
  const QString qpath = QString::fromStdString(path);

  // Missing: empty, and saving makes it.
  IniFile ini = IniFile::Load(qpath);
  // Loading a missing file gives an empty IniFile instead of an error, so a first run needs no
  // special case.
  EXPECT_FALSE(ini.HasSection("A"));
  ini.SetValue("A", "K", big5("值"));
  ini.Save(qpath);
  EXPECT_EQ(fileBytes(path), big5("[A]\r\nK=值\r\n"));

  // Read back unchanged and saved again: the same bytes.
  std::ofstream(path, std::ios::binary) << kShared;
  IniFile::Load(qpath).Save(qpath);
  EXPECT_EQ(fileBytes(path), kShared);

  // The new file replaces the old one whole: a reader that had the old one
  // open still reads all of it.
  std::ifstream before(path, std::ios::binary);
  // The old file is already open in before but not yet read. Had Save rewritten it in place, the
  // read below would return the new content or a part of it.
  IniFile changed = IniFile::Load(qpath);
  changed.SetValue("FLO_MAST", "DESCRIPTION", "x");
  changed.Save(qpath);
  std::stringstream old;
  old << before.rdbuf();
  EXPECT_EQ(old.str(), kShared);
  EXPECT_EQ(IniFile::Load(qpath).Value("FLO_MAST", "DESCRIPTION").value_or(""), "x");

  // A folder that is not there: a message, nothing written.
  const QString nowhere = QString::fromStdString(folder.file("no/such/DBSCOPE.INI"));
  try {
    changed.Save(nowhere);
    // Reaching this line means Save returned normally; ADD_FAILURE records that without throwing,
    // so the catch below does not see it.
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("無法寫入檔案"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(QFile::exists(nowhere));
  // No temporary file stays beside the saved one.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    names.push_back(e.path().filename().string());
  // The exact list also shows that the failed save did not create the missing "no" folder.
  EXPECT_EQ(names, std::vector<std::string>{"DBSCOPE.INI"});
}

}  // namespace
