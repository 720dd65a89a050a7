/*
 * Captures the screen into a picture in the data directory and uploads it by FTP to the support
 * server. OnSendScreen first gathers the site number, the server settings and a counter, from
 * which the file name is made, then captures, logs on, changes folder and transfers. Server data
 * from an old text file is moved into the settings once, before they are read. Each failure shows
 * its message and returns its own result, and the local picture is removed in every case.
 */
#include "launcher/shell/ScreenShot.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

#include "hublib/LocalText.h"
#include "hublib/Messages.h"
#include "launcher/shell/net/FtpClient.h"
#include "launcher/shell/net/NetNames.h"
#include "launcher/tables/FileFinder.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLongestSite = 80;
constexpr std::size_t kPasswordLine = 30;
constexpr std::size_t kLongestPassword = 6;

std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// The characters of the stored form: printable ASCII without the blank.
constexpr int kFirst = 0x21, kCount = 94;

// Each password character sits at every fifth place from the third, shifted
// by its place; the last character of the line says how many there are.
int shiftOf(std::size_t i) {
  // The shifts run 13, 20, 27 and so on, reduced to the 94 characters of the stored form.
  return static_cast<int>(13 + 7 * i) % kCount;
}

// Reads errno, so it must be called straight after the failed open. It returns false so that a
// caller can pass the failure on in one statement.
bool cannotOpen(const char* name) {
  hub::msg(0,
           {"Can't open file " + std::string(name) + ", error = " + std::to_string(errno) + "\n"});
  return false;
}

}  // namespace

std::string siteNumber(const std::string& content) {
  const std::string site = rtrim(content.substr(0, kLongestSite));
  // The site becomes part of a file name, so an empty one, or one with a wildcard, dot or blank,
  // falls back to "00".
  if (site.empty() || site.find_first_of("*.") != std::string::npos || !nameSafe(site) ||
      site.find(' ') != std::string::npos)
    return "00";
  return site;
}

std::string decodeCapScrPassword(const std::string& line) {
  if (line.size() != kPasswordLine) return {};
  const char count = line[kPasswordLine - 1];
  // With at most six characters the last one read is at index 5 * 5 + 2 = 27, short of the count
  // at index 29.
  if (count < '0' || count > '0' + static_cast<int>(kLongestPassword)) return {};
  std::string password;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count - '0'); ++i) {
    const int c = static_cast<unsigned char>(line[5 * i + 2]) - kFirst;
    if (c < 0 || c >= kCount) return {};
    // Adding kCount before the remainder keeps it from going negative: a stored "!" at place 0
    // gives (0 - 13 + 94) % 94 = 81, which is "r".
    password.push_back(static_cast<char>(kFirst + (c - shiftOf(i) + kCount) % kCount));
  }
  return password;
}

// True means that the caller may go on, also when there was nothing to take over; false is
// returned only when the file exists but cannot be opened.
bool takeOverCapScr(const fs::path& dataDir, NetSettings& settings) {
  if (settings.supportTakenOver()) return true;
  const auto file = findFile(dataDir, "capSCR.txt");
  if (!file) return true;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return cannotOpen("capSCR.txt");
  std::string lines[4];
  for (auto& l : lines) {
    std::getline(in, l);
    // The carriage return must go, since the password line is accepted only at exactly 30
    // characters. Lines missing from a short file stay empty.
    if (!l.empty() && l.back() == '\r') l.pop_back();
  }
  SupportServer s;
  s.host = rtrim(lines[0]);
  s.folder = rtrim(lines[1]);
  s.user = rtrim(lines[2]);
  s.password = rtrim(decodeCapScrPassword(lines[3]));
  settings.setSupport(s);
  // Marked after the values are stored; from then on the text file is no longer looked at.
  settings.setSupportTakenOver();
  return true;
}

std::string screenShotName(const std::string& site, int counter,
                           std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char number[8];
  std::snprintf(number, sizeof number, "%02d", counter);
  // A site of one or two characters gets "SIT" in front: site "12" and counter 5 begin the name
  // with "SIT12-05-".
  return (site.size() <= 2 ? "SIT" : "") + site + "-" + number + "-" + stamp + ".jpg";
}

ScreenShotResult OnSendScreen(const ScreenShotContext& c) {
  std::string site = "00";
  if (const auto file = findFile(c.dataDir, "sitno.txt")) {
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
      cannotOpen("sitno.txt");
      return ScreenShotResult::Stopped;
    }
    std::string content(kLongestSite, '\0');
    in.read(content.data(), static_cast<std::streamsize>(kLongestSite));
    // Cut to the bytes really read, so that a shorter file leaves no null bytes in the site
    // number.
    content.resize(static_cast<std::size_t>(in.gcount()));
    site = siteNumber(content);
  }
  if (!takeOverCapScr(c.dataDir, *c.settings)) return ScreenShotResult::Stopped;
  const SupportServer server = c.settings->support();
  // The folder name goes into the CWD command below, so it is checked before anything is captured
  // or sent.
  if (!folderSafe(server.folder)) {
    hub::msgLines(0, {hub::localText("傳回劃面的資料夾名稱不合用:"), server.folder});
    return ScreenShotResult::Stopped;
  }

  int counter = c.settings->counter(server.folder);
  // Names use 1 to 99: after 99 the stored value is 100, which the next call turns back into 1.
  // Because the counter is advanced before the capture, a failed attempt uses up its number too.
  if (counter < 1 || counter >= 100) counter = 1;
  const std::string name = screenShotName(site, counter, c.now());
  c.settings->setCounter(server.folder, counter + 1);
  const fs::path picture = c.dataDir / name;
  // Declared before the capture, so that a partly written picture is also deleted on each return
  // below.
  struct RemoveAtEnd {
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove(path, ec);
    }
    fs::path path;
  } removeAtEnd{picture};
  if (!c.capture(picture)) {
    hub::msg(0, {hub::localText("畫面擷取失敗!")});
    return ScreenShotResult::CaptureFailed;
  }

  FtpClient client(c.progress, c.watch);
  client.setTimeout(c.timeout);
  if (!client.Logon(server.host, server.port, server.user, server.password, "", "", "", "", 0, 0)) {
    hub::msg(0, {client.message()});
    return ScreenShotResult::LogonFailed;
  }
  if (!client.Command("CWD ./" + server.folder)) {
    hub::msg(0, {client.message()});
    return ScreenShotResult::FolderFailed;
  }
  // The outcome is kept, so that Logoff runs after a failed transfer as well.
  const bool sent = client.Transfer(name, picture, true, false);
  if (!sent) hub::msg(0, {client.message()});
  client.Logoff();
  return sent ? ScreenShotResult::Sent : ScreenShotResult::UploadFailed;
}

}  // namespace launcher
