/*
 * Checks how a screenshot gets its name, how the support settings are taken over from capSCR.txt,
 * and how OnSendScreen carries a picture to the server. The fixture replaces the screen capture
 * with a function that writes a small fake file and fixes the clock, while the upload goes to a
 * real FTP server on the local machine. Site number, counter and time make the name; the settings
 * supply the server, folder and logon and keep the counter between calls. The results are read
 * from the return value, the server's folder, the recorded capture paths and the collected message
 * boxes.
 */
#include "launcher/shell/ScreenShot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "HubTestSupport.h"
#include "NetTestSupport.h"
#include "ShellTestSupport.h"

namespace {

namespace fs = std::filesystem;
using launcher::ScreenShotResult;

TEST(SiteNumber, OnlyANameThatCanGoIntoAFileNameIsKept) {
  // A line end after the number is dropped, but one inside it turns the whole text into "00". The
  // last case holds a NUL: its literal is split so that the 2 is not read as part of the octal
  // escape, and the length 3 is given because a plain C string would end at the NUL.
  const std::vector<std::pair<std::string, std::string>> cases{{"07", "07"},
                                                               {"1234", "1234"},
                                                               {"1234\r\n", "1234"},
                                                               {"1.2", "00"},
                                                               {"*", "00"},
                                                               {"", "00"},
                                                               {"a/b", "00"},
                                                               {"..", "00"},
                                                               {"a\r\nb", "00"},
                                                               {"a b", "00"},
                                                               {std::string("1\0"
                                                                            "2",
                                                                            3),
                                                                "00"}};
  for (const auto& [content, site] : cases)
    EXPECT_EQ(launcher::siteNumber(content), site) << content;
}

TEST(ScreenShotName, SiteCounterAndTime) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 17;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  // With -1, mktime itself decides whether summer time applies. It reads the fields as local time,
  // so the 090507 expected below shows that the name carries local time too.
  t.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
  // The two-digit sites get the prefix SIT, while 1234 stands alone. The counter has two digits,
  // so 5 becomes 05.
  EXPECT_EQ(launcher::screenShotName("07", 5, when), "SIT07-05-20261217-090507.jpg");
  EXPECT_EQ(launcher::screenShotName("1234", 12, when), "1234-12-20261217-090507.jpg");
  EXPECT_EQ(launcher::screenShotName("00", 99, when), "SIT00-99-20261217-090507.jpg");
}

// The first three texts differ only in their last character: 4 gives a password of four
// characters, 0 and 7 give nothing. The fourth text is one character short. A refused text yields
// an empty string.
TEST(CapScrPassword, ThirtyCharactersGiveUpToSixOthersNothing) {
  EXPECT_EQ(launcher::decodeCapScrPassword("QxnxQxQvQxQxLxQxQTQxQxQxQxQxQ4"), "ab12");
  EXPECT_EQ(launcher::decodeCapScrPassword("QxnxQxQvQxQxLxQxQTQxQxQxQxQxQ0"), "");
  EXPECT_EQ(launcher::decodeCapScrPassword("QxnxQxQvQxQxLxQxQTQxQxQxQxQxQ7"), "");
  EXPECT_EQ(launcher::decodeCapScrPassword("QxnxQxQvQxQxLxQxQTQxQxQxQxQx4"), "");
  EXPECT_EQ(launcher::decodeCapScrPassword("secret"), "");
}

class ScreenShotTest : public ::testing::Test {
 protected:
  ScreenShotTest() {
    shelltest::app();
    // Only this folder is created on the server, so an upload to any other name, such as "none",
    // fails at the change of folder.
    fs::create_directories(serverRoot.path / "support" / "shots");
    context.dataDir = data.path;
    context.settings = &settings;
    // The fake picture contains its own file name, so the bytes found on the server prove which
    // capture arrived. The recorded path lets a test check that the local file is gone afterwards.
    context.capture = [this](const fs::path& jpeg) {
      captured.push_back(jpeg);
      nettest::writeFile(jpeg, "\xFF\xD8 picture " + jpeg.filename().string());
      return true;
    };
    context.now = [] { return std::chrono::system_clock::from_time_t(1'800'000'000); };
    context.timeout = std::chrono::seconds(20);
  }
  // The four lines are host, folder, user and stored password. The blanks after the folder and the
  // CR LF line ends must not reach the settings.
  void writeCapScr(const std::string& host, const std::string& folder) {
    nettest::writeFile(
        data.path / "capSCR.txt",
        host + "\r\n" + folder + "   \r\ntemple\r\nQxnxQxQvQxQxLxQxQTQxQxQxQxQxQ4\r\n");
  }
  std::string serverFile(const std::string& folder, const std::string& name) const {
    return nettest::readFile(serverRoot.path / folder / name);
  }

  nettest::TempDir data, config, serverRoot;
  // The settings file lies below config.path, so config has to be declared before settings.
  // Members are initialised in the order of their declaration.
  launcher::NetSettings settings{config.path / "qor" / "network.conf"};
  launcher::ScreenShotContext context;
  std::vector<fs::path> captured;
  hubtest::ScriptedHost host;
};

TEST_F(ScreenShotTest, CapScrIsTakenOverOnceIntoAPrivateFile) {
  writeCapScr("ftp.example", "support/shots");
  ASSERT_TRUE(launcher::takeOverCapScr(data.path, settings));
  const auto s = settings.support();
  EXPECT_EQ(s.host, "ftp.example");
  EXPECT_EQ(s.folder, "support/shots");
  EXPECT_EQ(s.user, "temple");
  EXPECT_EQ(s.password, "ab12");
  struct stat st {};
  ASSERT_EQ(stat(settings.file().c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also holds. The file
  // may be read and written by its owner alone, and its folder is closed to others as well.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(settings.file().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The stored form of the password is nowhere in the settings.
  EXPECT_EQ(nettest::readFile(settings.file()).find("QxnxQ"), std::string::npos);
  // Later changes of the old file count no more.
  writeCapScr("other.example", "x");
  // The second call also returns true although it takes nothing over; the first host stays.
  ASSERT_TRUE(launcher::takeOverCapScr(data.path, settings));
  EXPECT_EQ(settings.support().host, "ftp.example");
}

TEST_F(ScreenShotTest, LongLinesOfCapScrAreTakenWhole) {
  const std::string user(45, 'u');
  // The lines end in a bare LF here, where writeCapScr uses CR LF, so both forms are covered.
  nettest::writeFile(data.path / "capSCR.txt",
                     "support.ftp.example.of.a.long.name\nsupport/of/a/long/folder/name\n" + user +
                         "\nQxnxQxQvQxQxLxQxQTQxQxQxQxQxQ4\n");
  ASSERT_TRUE(launcher::takeOverCapScr(data.path, settings));
  EXPECT_EQ(settings.support().host, "support.ftp.example.of.a.long.name");
  EXPECT_EQ(settings.support().folder, "support/of/a/long/folder/name");
  EXPECT_EQ(settings.support().user, user);
}

TEST_F(ScreenShotTest, UploadedUnderItsNameThenDeletedAndTheCounterCycles) {
  auto server = nettest::ftpServer(serverRoot.path);
  nettest::writeFile(data.path / "sitno.txt", "07");
  settings.setSupport({"127.0.0.1", "support/shots", "temple", "secret", server.port()});
  settings.setSupportTakenOver();
  // Starting at 99 exercises the wrap within two pictures: the first is named 99, the second 01
  // and not 00, and 2 is left stored for the next.
  settings.setCounter("support/shots", 99);
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(launcher::OnSendScreen(context), ScreenShotResult::Sent)
        << (host.boxes.empty() ? "" : host.boxes.back().text);
    names.push_back(captured.back().filename().string());
    EXPECT_FALSE(fs::exists(captured.back()));
    EXPECT_EQ(serverFile("support/shots", names.back()), "\xFF\xD8 picture " + names.back());
  }
  // An empty site and counter 0 give a name that begins with the seven characters "SIT-00-".
  // Cutting them off leaves the date, time and extension, so the expected names hold in any time
  // zone.
  const std::string stamp = launcher::screenShotName("", 0, context.now()).substr(7);
  EXPECT_EQ(names, (std::vector<std::string>{"SIT07-99-" + stamp, "SIT07-01-" + stamp}));
  EXPECT_EQ(settings.counter("support/shots"), 2);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ScreenShotTest, WithoutSiteFileTheFirstPictureIsSite00Counter01) {
  auto server = nettest::ftpServer(serverRoot.path);
  settings.setSupport({"127.0.0.1", "support/shots", "temple", "secret", server.port()});
  settings.setSupportTakenOver();
  ASSERT_EQ(launcher::OnSendScreen(context), ScreenShotResult::Sent);
  EXPECT_EQ(captured.back().filename().string().substr(0, 9), "SIT00-01-");
  // The counter is kept under the folder's name. A folder without a stored counter starts at 1,
  // and the sent picture moves it to 2.
  EXPECT_EQ(settings.counter("support/shots"), 2);
}

TEST_F(ScreenShotTest, RefusedUploadIsShownAndThePictureStillGoes) {
  auto server = nettest::ftpServer(serverRoot.path);
  settings.setSupport({"127.0.0.1", "support/shots", "temple", "wrong", server.port()});
  settings.setSupportTakenOver();
  EXPECT_EQ(launcher::OnSendScreen(context), ScreenShotResult::LogonFailed);
  // The box begins with the reply code of the FTP server: 530 for the refused logon, and 550 below
  // for the folder that does not exist. In both cases the local picture is deleted although it was
  // not sent.
  EXPECT_EQ(host.boxes.back().text.substr(0, 3), "530");
  EXPECT_FALSE(fs::exists(captured.back()));

  settings.setSupport({"127.0.0.1", "none", "temple", "secret", server.port()});
  EXPECT_EQ(launcher::OnSendScreen(context), ScreenShotResult::FolderFailed);
  EXPECT_EQ(host.boxes.back().text.substr(0, 3), "550");
  EXPECT_FALSE(fs::exists(captured.back()));
}

TEST_F(ScreenShotTest, AFolderThatLeavesItsPlaceIsRefusedBeforeTheCapture) {
  // The first folder climbs out of its place, the second would end the FTP command line and begin
  // another command, and the third holds a backslash. The empty capture list proves that the
  // refusal comes before a picture is taken.
  for (const char* folder : {"../etc", "a\r\nDELE b", "a\\b"}) {
    settings.setSupport({"127.0.0.1", folder, "temple", "secret", 21});
    settings.setSupportTakenOver();
    EXPECT_EQ(launcher::OnSendScreen(context), ScreenShotResult::Stopped) << folder;
  }
  EXPECT_TRUE(captured.empty());
}

}  // namespace
