/*
 * Checks message boxes and internal error reports through a scripted host that records each box
 * and supplies the answers. The report tests first set the trace globals and then read the box
 * text back line by line. A first report returns to its caller; a second one runs the registered
 * shutdown steps and ends the program, which the scripted host turns into an exception the test
 * can catch.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "HubTestSupport.h"
#include "hublib/EngineShutdown.h"
#include "hublib/Globals.h"
#include "hublib/Messages.h"
#include "xbase/CodePage.h"

using hubtest::cp;

namespace {

// getline takes the newline that ends a line as its terminator, so text ending in a newline yields
// no empty last entry: "a\nb\n" gives two lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(Msg, BoxStyleByType) {
  hubtest::ScriptedHost host;
  struct Case {
    int type;
    hub::BoxIcon icon;
    hub::BoxButtons buttons;
    // Counted from 1, so 3 is Cancel in a box with Yes, No and Cancel. Type 7 has no style of its
    // own and looks like type 0.
    int defaultButton;
  } cases[] = {
      {0, hub::BoxIcon::Exclamation, hub::BoxButtons::Ok, 1},
      {1, hub::BoxIcon::Information, hub::BoxButtons::Ok, 1},
      {2, hub::BoxIcon::Question, hub::BoxButtons::YesNoCancel, 3},
      {3, hub::BoxIcon::Stop, hub::BoxButtons::Ok, 1},
      {7, hub::BoxIcon::Exclamation, hub::BoxButtons::Ok, 1},
  };
  for (const auto& c : cases) {
    hub::msg(c.type, {"x"});
    EXPECT_EQ(host.boxes.back().icon, c.icon) << c.type;
    EXPECT_EQ(host.boxes.back().buttons, c.buttons) << c.type;
    EXPECT_EQ(host.boxes.back().defaultButton, c.defaultButton) << c.type;
  }
}

TEST(Msg, LinesAndAnswers) {
  hubtest::ScriptedHost host;
  host.answers = {hub::kIdCancel};
  EXPECT_EQ(hub::msg(2, {"#Title", "line", "a#b"}), hub::kIdCancel);
  // The # that opens the title is dropped, while the one inside a#b stays. Each line ends in a
  // newline, the last one too.
  EXPECT_EQ(host.boxes.back().text, "Title\nline\na#b\n");
  hub::msg(0, {});
  EXPECT_EQ(host.boxes.back().text, "");
}

TEST(Msg, YesNoQuestionDefaultsToNo) {
  hubtest::ScriptedHost host;
  // The answers are used in order, one for each box.
  host.answers = {hub::kIdYes, hub::kIdNo};
  EXPECT_EQ(hub::yn_msg("q?"), 1);
  EXPECT_EQ(hub::yn_msg("q?"), 0);
  EXPECT_EQ(host.boxes[0].buttons, hub::BoxButtons::YesNo);
  EXPECT_EQ(host.boxes[0].icon, hub::BoxIcon::Question);
  // The second button is No, so pressing Enter does not agree to the question.
  EXPECT_EQ(host.boxes[0].defaultButton, 2);
}

TEST(Msg, PlainHostAnswersWithTheDefaultButton) {
  // Without a host the boxes go to standard error and Enter is pressed.
  testing::internal::CaptureStderr();
  EXPECT_EQ(hub::yn_msg("q?"), 0);
  // The default of a type 2 box is its third button, so Enter gives Cancel.
  EXPECT_EQ(hub::msg(2, {"x"}), hub::kIdCancel);
  EXPECT_EQ(hub::msg(1, {"x"}), hub::kIdOk);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("q?"), std::string::npos);
}

// Fills the globals that a report prints, so the expected lines are known. TearDown blanks
// debug_info again because it would otherwise appear in reports raised by later tests.
class U0error : public testing::Test {
 protected:
  void SetUp() override {
    hub::traceAt("P0order", 123);
    hub::setGlobal(hub::cur_id, "QOR");
    hub::setGlobal(hub::debug_info, "seek(0001)");
    hub::setGlobal(hub::version_no, "1.2.3");
  }
  void TearDown() override { hub::setGlobal(hub::debug_info, " "); }
  hubtest::ScriptedHost host;
  hubtest::FreshRun run;
};

TEST_F(U0error, FirstReportShowsTheTraceInNineLines) {
  EXPECT_EQ(hub::u0error(-999, "l!=k", "more"), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].icon, hub::BoxIcon::Stop);
  const auto lines = linesOf(host.boxes[0].text);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "程序名稱 :P0order");
  EXPECT_EQ(lines[1], "來源ＩＤ :QOR");
  EXPECT_EQ(lines[2], "行    號 :123");
  EXPECT_EQ(lines[3], "錯誤代碼 :-999");
  // A line may hold 79 bytes and the label takes 10 of them in Big5, which leaves 69 for the path.
  EXPECT_EQ(lines[4], "資 料 夾 :" + std::filesystem::current_path().string().substr(0, 69));
  EXPECT_EQ(lines[5], "除錯資訊1:seek(0001)");
  EXPECT_EQ(lines[6], "除錯資訊2:l!=k");
  EXPECT_EQ(lines[7], "          more");
  EXPECT_EQ(lines[8], "版 次 別 :1.2.3");
  EXPECT_EQ(lines[9], "＜按CTRL+C可複製以上訊息＞");
  EXPECT_EQ(hub::internalErrorCount(), 1);
}

TEST_F(U0error, MissingTextsLeaveTheLabelsAlone) {
  hub::u0error(-1);
  const auto lines = linesOf(host.boxes[0].text);
  EXPECT_EQ(lines[6], "除錯資訊2:");
  // Ten blanks, as wide as the label above, keep the second detail in line with the first.
  EXPECT_EQ(lines[7], "          ");
}

TEST_F(U0error, LongValuesAreCutTo79BytesOnACharacterBoundary) {
  // The label is 10 bytes in Big5; 34 characters of 許 would need 78 more.
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += cp("許");
  hub::u0error(-999, longText.c_str());
  // The box text is UTF-8, where 許 takes three bytes. Turning the line back into the code page
  // gives the byte count that the limit applies to.
  const std::string raw = xb::codepage::fromUtf8(linesOf(host.boxes[0].text)[6], hub::codePage());
  EXPECT_EQ(raw.size(), 78u);  // 79 would split the last character
  // 68 bytes are 34 whole characters; a 35th would bring the line to 80.
  EXPECT_EQ(raw.substr(10), longText.substr(0, 68));
}

TEST_F(U0error, SecondReportSavesTheEnginesAndEndsTheProgram) {
  hub::u0error(-999, "first");
  std::vector<std::string> order;
  // Only its address matters: it is the key under which the step is added and later removed.
  int token = 0;
  hub::addShutdownStep(&token, [&] { order.push_back("engines closed"); });
  host.onEnd = [&] { order.push_back("ended"); };
  EXPECT_THROW(hub::u0error(-999, "second"), hubtest::ProgramEnded);
  // The step refers to the local order, so it must be gone before the test returns.
  hub::removeShutdownStep(&token);
  EXPECT_EQ(host.boxes.size(), 1u);  // no box of its own
  EXPECT_EQ(host.endedWith, "請將之前錯誤訊息，告知設計人員。");
  // The order matters: the engines have to be closed while the program is still running, because
  // nothing runs after the end.
  EXPECT_EQ(order, (std::vector<std::string>{"engines closed", "ended"}));
}

TEST_F(U0error, ChecksOfTheLibraryReportWithTheirOwnSource) {
  hub::reportCheck("P0copy2", 77, "strcmp(src_file,tar_file)==0");
  const auto lines = linesOf(host.boxes[0].text);
  // The name and line passed in replace the P0order and 123 that SetUp had set.
  EXPECT_EQ(lines[0], "程序名稱 :P0copy2");
  EXPECT_EQ(lines[2], "行    號 :77");
  EXPECT_EQ(lines[6], "除錯資訊2:strcmp(src_file,tar_file)==0");
}

TEST(ErrInfo, AdviceByEngineCode) {
  hubtest::ScriptedHost host;
  struct Case {
    int code;
    std::vector<std::string> lines;
  } cases[] = {
      {-71, {"T", "  -71"}},
      {-50, {"T", "鎖檔錯誤!", "可能檔案被其他使用者鎖死", "-50"}},
      {-60, {"T", "開檔錯誤!", "可能FILES=?不足", "請設CONFIG.SYS之FILES=40", "-60"}},
      {-200, {"T", "資料檔格式有問題!", "資料檔可能已損壞", " -200"}},
      {-330, {"T", "相關索引檔不存在!", "請先進行檔案維護之檢查,再試!", "-330"}},
      {12345, {"T", "12345"}},
  };
  for (const auto& c : cases) {
    hub::errInfo("T", c.code);
    EXPECT_EQ(linesOf(host.boxes.back().text), c.lines) << c.code;
    EXPECT_EQ(host.boxes.back().icon, hub::BoxIcon::Exclamation);
  }
  EXPECT_EQ(host.bells, static_cast<int>(std::size(cases)));
}

TEST_F(U0error, AFolderNamedInChineseReadsRight) {
  hubtest::TempDir dir;
  std::filesystem::create_directory(dir / "寺廟資料");
  hubtest::WorkingDir in(dir / "寺廟資料");
  hub::u0error(-999);
  const std::string cwd = std::filesystem::current_path().string();
  const auto lines = linesOf(host.boxes[0].text);
  // Guards the comparison below: a longer path could be cut at 69 bytes, and the full text would
  // then not match.
  ASSERT_LT(cwd.size(), 60u);
  EXPECT_EQ(lines[4], "資 料 夾 :" + cwd);
}
