// The tool as a client of a real xbsrv on 127.0.0.1, set up as a site sets
// it up (is_client.txt written with dbscope_password): its table opens,
// browses by tag, edits, appends and reindexes through the server, and the
// window shows the server id, or the engine's code when the server refuses.
#include "ClientSiteSupport.h"
#include "MaintenanceDialogs.h"
#include "ScopeTestSupport.h"
#include "ServerProcess.h"
#include "TableMaintenance.h"
#include "TagCheck.h"

using namespace scopetest;
using dbscope::ScopeClientMode;
using dbscope::ScopeTable;

namespace {

// A served data folder holding ITEM_MAST, and a program folder whose
// is_client.txt names the server with the given password.
struct ServedSite {
  srvtest::ServerFixture server;
  cb4test::TempFolder program;
  explicit ServedSite(const char* password = srvtest::kPassword, const std::string& id = {}) {
    makeItems(server.data());
    makeClientFolder(QString::fromStdString(program.path()),
                     QString::fromStdString(id.empty() ? server.server().id() : id),
                     QString::fromStdString(server.data()), QString::fromUtf8(password));
  }
  QString programFolder() const { return QString::fromStdString(program.path()); }
};

}  // namespace

TEST(ClientServer, TableOpensBrowsesEditsAndReindexesThroughTheServer) {
  offscreenApp();
  ServedSite site;
  ASSERT_NE(site.server.server().port(), 0);
  {
    ScopeTable s(fixedNow);
    s.SetClientMode(ScopeClientMode(site.programFolder()));
    s.Open(QStringLiteral("D:\\QOR\\DATA\\ITEM_MAST.DBF"));
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(s.Caption(), QStringLiteral("ITEM_MAST.DBF--%1--14:05:09")
                               .arg(QString::fromStdString(site.server.server().id())));
    s.ChooseTag(QStringLiteral("ITEM_CODE"));
    EXPECT_EQ(shownCodes(s).join(QLatin1Char(' ')),
              QStringLiteral("1000 2000 3000 4000 5000 6000 7000 8000 9000"));

    // An edit that moves a key, and an append, reach the server's file.
    ASSERT_TRUE(s.Table.Locate(q("CODE"), q("5000"), {}));
    s.Table.Edit();
    s.Table.FieldByName(q("CODE")).SetAsString(q("0500"));
    s.Table.Post();
    s.Table.Append();
    s.Table.FieldByName(q("CODE")).SetAsString(q("9500"));
    s.Table.FieldByName(q("NAME")).SetAsString(q("APPENDED"));
    s.Table.Post();
    EXPECT_EQ(shownCodes(s).join(QLatin1Char(' ')),
              QStringLiteral("0500 1000 2000 3000 4000 6000 7000 8000 9000 9500"));

    dbscope::TableMaintenance maintenance(s);
    maintenance.Reindex();
    ASSERT_TRUE(s.IsOpen());
    s.ChooseTag(QStringLiteral("ITEM_CODE"));
    s.Table.Last();
    EXPECT_EQ(s.Table.FieldByName(q("NAME")).AsString().trimmed(), q("APPENDED"));

    // The table's own connection and the reindex's each logged in.
    const std::string log = srvtest::readFile(site.server.logFile());
    int logins = 0;
    for (auto at = log.find("logged in as PUBLIC"); at != std::string::npos;
         at = log.find("logged in as PUBLIC", at + 1))
      ++logins;
    EXPECT_EQ(logins, 2) << log;
    // Without the server the table can no longer change: it was never the
    // local file that was written.
    site.server.killServer();
    EXPECT_NE(failure([&] {
                s.Table.Edit();
                s.Table.FieldByName(q("NAME")).SetAsString(q("LOST"));
                s.Table.Post();
              }),
              "");
  }
  const std::string file = site.server.file("ITEM_MAST.DBF");
  EXPECT_EQ(storedField(file, 1, "CODE"), "0500");
  EXPECT_EQ(storedField(file, 10, "NAME"), "APPENDED");
  EXPECT_EQ(tagFaults(file), "");
}

TEST(ClientServer, WindowShowsTheServerIdOrTheRefusal) {
  {
    ServedSite site;
    {  // An index file the server's folder holds: by name, descending.
      ScopeTable local(fixedNow);
      dbscope::TableMaintenance m(local);
      local.Open(QString::fromStdString(site.server.file("ITEM_MAST.DBF")));
      m.CreateIndexFile({q("BYNAME"), q("NAME"), {}, false, true});
    }
    {
      ScopeWindow w(site.program.path());
      w->Edit1->setText(QStringLiteral("item_mast.dbf"));
      w->Button1Click();
      ASSERT_TRUE(w->Scope.IsOpen()) << w.lastLog().toStdString();
      EXPECT_EQ(w->windowTitle(), QStringLiteral("item_mast.dbf--%1--14:05:09")
                                      .arg(QString::fromStdString(site.server.server().id())));
      picture(*w.w, QStringLiteral("TFMDBSCOPE-client"));
      w->Run(QStringLiteral("A_REINDEX"));
      EXPECT_EQ(w.lastLog(), q("索引完成！"));
      EXPECT_TRUE(w->Scope.IsOpen());

      // An index file of the server's folder attached by its typed name.
      w.fill = [](QDialog& d) {
        if (auto* c = qobject_cast<dbscope::TDBSCOPE9*>(&d)) c->Edit1->setText(q("byname"));
      };
      w->Run(QStringLiteral("A_ADD_INDEX"));
      EXPECT_EQ(w->ComboBox2->currentText(), q("BYNAME"));
      w->Scope.Table.First();
      EXPECT_EQ(w.field("CODE"), q("9000"));

      // Records 2 to 3 removed through an engine object of the zap's own.
      w.fill = [](QDialog& d) {
        if (auto* c = qobject_cast<dbscope::TDBSCOPE7*>(&d)) {
          c->BEG_REC->setText(q("2"));
          c->END_REC->setText(q("3"));
        }
      };
      w->Run(QStringLiteral("A_ZAPSEC"));
      EXPECT_EQ(w.lastLog(), q("Zap 2 3 完成！"));
      EXPECT_EQ(w->Scope.Table.RecordCount(), 7);
    }
    EXPECT_EQ(storedField(site.server.file("ITEM_MAST.DBF"), 2, "CODE"), "9000");
    EXPECT_EQ(tagFaults(site.server.file("ITEM_MAST.DBF"), {site.server.file("BYNAME.IDX")}), "");
  }
  // A wrong password and a server that is not there: the engine's code,
  // the program asked to end, nothing open.
  struct Case {
    const char* password;
    bool reachable;
    const char* message;
  };
  for (const Case& c :
       {Case{"Wrong1", true, "ERRNO:-1320"}, Case{srvtest::kPassword, false, "ERRNO:-1310"}}) {
    ServedSite site(c.password, c.reachable ? std::string() : "127.0.0.1:1");
    bool quit = false;
    ScopeWindow w(site.program.path());
    w->Services.Quit = [&] { quit = true; };
    w->OpenPath(QStringLiteral("ITEM_MAST.DBF"));
    EXPECT_FALSE(w->Scope.IsOpen());
    EXPECT_EQ(w.messages, QStringList{q(c.message)});
    EXPECT_TRUE(quit);
    for (const auto& line : w->Log.Lines()) EXPECT_FALSE(line.text.contains(q(c.password)));
    EXPECT_EQ(srvtest::readFile(site.server.logFile()).find(c.password), std::string::npos);
  }
}
