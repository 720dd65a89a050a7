#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "launcher/shell/net/NetSettings.h"
#include "launcher/shell/net/NetWait.h"
#include "launcher/tables/Progress.h"

namespace launcher {

// What "5.傳回劃面" works with; the capture hides the menu, takes the whole
// screen and saves it as a JPEG file.
struct ScreenShotContext {
  std::filesystem::path dataDir;
  NetSettings* settings = nullptr;
  std::function<bool(const std::filesystem::path& jpeg)> capture;
  std::function<std::chrono::system_clock::time_point()> now = std::chrono::system_clock::now;
  ProgressMaker progress;
  WaitWatch* watch = nullptr;
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
};

enum class ScreenShotResult {
  Sent,
  Stopped,
  CaptureFailed,
  LogonFailed,
  FolderFailed,
  UploadFailed
};

// The site number of sitno.txt: "00" without the file, or for a number with
// '*' or '.', or one that could not be a file name.
std::string siteNumber(const std::string& content);

// The old capSCR.txt: host, folder, user and the password in its 30-character
// form. Its values go into the user's settings once; the file is then no
// longer read, and the password is never written in its old form.
bool takeOverCapScr(const std::filesystem::path& dataDir, NetSettings& settings);
// The password of a 30-character capSCR.txt line; empty for any other line.
std::string decodeCapScrPassword(const std::string& line);

// The picture's name: "SIT" (for a site number of up to two characters),
// the site number, "-", the counter in two digits, then the time, so that
// no site overwrites another's picture.
std::string screenShotName(const std::string& site, int counter,
                           std::chrono::system_clock::time_point when);

// "5.傳回劃面": capture, upload to the support server's folder, delete.
ScreenShotResult OnSendScreen(const ScreenShotContext& c);

}  // namespace launcher
