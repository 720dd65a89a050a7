/*
 * Builds the library's message boxes and internal-error reports as text and passes them to the
 * current host. msg and msgLines share showLines, which joins the lines and looks up the style.
 * u0error gathers the trace globals into a report and uses a counter to tell the first error of a
 * run from later ones, which shut the engines down and end the program.
 */
#include "hublib/Messages.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hublib/EngineShutdown.h"
#include "hublib/Environment.h"
#include "hublib/Globals.h"
#include "hublib/Host.h"
#include "hublib/LocalText.h"
#include "xbase/CodePage.h"

namespace hub {

namespace {

struct BoxStyle {
  BoxIcon icon;
  BoxButtons buttons;
  int defaultButton;
};

BoxStyle styleOf(int type) {
  switch (type) {
    case 1:
      return {BoxIcon::Information, BoxButtons::Ok, 1};
    case 2:
      return {BoxIcon::Question, BoxButtons::YesNoCancel, 3};
    case 3:
      return {BoxIcon::Stop, BoxButtons::Ok, 1};
    default:  // 0, and any unknown type
      return {BoxIcon::Exclamation, BoxButtons::Ok, 1};
  }
}

// One report line, cut to 79 bytes on a character boundary.
std::string reportLine(std::string_view label, std::string_view value) {
  // Only the label is converted; the value must already be in the code page. The 79-byte limit
  // applies to both together, so a long value loses its end.
  std::string line = localText(label);
  line += value;
  line.resize(xb::codepage::safePrefixLength(line, 79));
  return line;
}

std::string workingDirectory() {
  // Larger than the global for the working folder, so that the report can show a deeper path. On
  // failure the line is simply left without a value.
  std::vector<char> buf(4096);
  return getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
}

}  // namespace

int& internalErrorCount() {
  // Handed out by reference, so a caller can also set it back and make the next error count as the
  // first.
  static int count = 0;
  return count;
}

namespace {

template <typename Lines>
int showLines(int type, const Lines& lines) {
  std::string text;
  for (std::string_view line : lines) {
    // Only the first "#" goes: "##A" is shown as "#A". The view is a copy, so the caller's text
    // stays unchanged.
    if (!line.empty() && line.front() == '#') line.remove_prefix(1);
    text += line;
    text += '\n';
  }
  const BoxStyle style = styleOf(type);
  return host().messageBox(text, style.icon, style.buttons, style.defaultButton);
}

}  // namespace

int msg(int type, std::initializer_list<std::string_view> lines) {
  return showLines(type, lines);
}

int msgLines(int type, const std::vector<std::string>& lines) {
  return showLines(type, lines);
}

int yn_msg(std::string_view question) {
  const int answer =
      host().messageBox(std::string(question), BoxIcon::Question, BoxButtons::YesNo, 2);
  return answer == kIdYes ? 1 : 0;
}

int u0error(int code, const char* text1, const char* text2) {
  if (internalErrorCount() != 0) {
    // The first report was not heeded: save what the engines hold, then stop.
    shutdownEngines();
    host().endProgram(localText("請將之前錯誤訊息，告知設計人員。"));
    // Reached only with a host whose endProgram returns.
    return 0;
  }
  // Counted before the box is shown, so an error raised while it is open takes the branch above
  // and does not open another report.
  ++internalErrorCount();
  // The position lines come from the globals as they stand now, so the caller must have set them
  // through traceAt. text2 is shown only together with text1.
  std::vector<std::string> lines = {
      reportLine("程序名稱 :", cur_file),
      reportLine("來源ＩＤ :", cur_id),
      reportLine("行    號 :", std::to_string(cur_line)),
      reportLine("錯誤代碼 :", std::to_string(code)),
      reportLine("資 料 夾 :", xb::codepage::fromUtf8(workingDirectory(), codePage())),
      reportLine("除錯資訊1:", debug_info),
      reportLine("除錯資訊2:", text1 ? text1 : ""),
      reportLine("          ", text1 && text2 ? text2 : ""),
      reportLine("版 次 別 :", version_no),
  };
  lines.push_back(localText("＜按CTRL+C可複製以上訊息＞"));
  msgLines(3, lines);
  return 0;
}

void errInfo(std::string_view title, int code) {
  host().bell();
  char five[16];
  // Right-aligned in five characters: -70 becomes two blanks and "-70".
  std::snprintf(five, sizeof five, "%5d", code);
  // Advice lines; a null entry stands for the code in five characters.
  auto show = [&](std::initializer_list<const char*> advice) {
    std::vector<std::string> lines{std::string(title)};
    for (const char* a : advice) lines.push_back(a ? localText(a) : std::string(five));
    msgLines(0, lines);
  };
  // Codes with a fixed text carry their number as a literal. -70 and -200 share one text and
  // therefore show the number formatted above.
  switch (code) {
    case -50:
      show({"鎖檔錯誤!", "可能檔案被其他使用者鎖死", "-50"});
      break;
    case -60:
      show({"開檔錯誤!", "可能FILES=?不足", "請設CONFIG.SYS之FILES=40", "-60"});
      break;
    case -70:
    case -200:
      show({"資料檔格式有問題!", "資料檔可能已損壞", nullptr});
      break;
    case -100:
      show({"資料搜尋錯誤!", "可能索引檔有問題", "請先進行檔案維護之重建作業,再試", "-100"});
      break;
    case -120:
      show({"檔案寫入錯誤開檔錯誤!", "可能硬碟剩餘空間不足", "請清除不用之資料,再試", "-120"});
      break;
    case -210:
      show({"資料檔欄位名稱不符!", "請先進行檔案維護之更版作業,再試!", "-210"});
      break;
    case -310:
      show({"索引檔格式有問題!", "可能索引檔已損壞!", "-310"});
      break;
    case -330:
      show({"相關索引檔不存在!", "請先進行檔案維護之檢查,再試!", "-330"});
      break;
    case -920:
      show({"傳統記憶體可用資源不足!", "請調整CONFIG.SYS及AUTOEXEC.BAT", "-920"});
      break;
    default:
      // An unlisted code gets no advice, just the title and the number.
      show({nullptr});
      break;
  }
}

}  // namespace hub
