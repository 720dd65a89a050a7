// Client mode of the tool: the stored password and its scheme file, the
// connection made from is_client.txt at the first open (the engine's
// connect call seen by a stand-in where a server is not needed), and each
// place where a client behaves otherwise than the stand-alone tool.
#include "ClientSiteSupport.h"
#include "MaintenanceDialogs.h"
#include "ScopePassword.h"
#include "ScopeTestSupport.h"
#include "TableMaintenance.h"

using namespace scopetest;
using dbscope::ClearPassword;
using dbscope::PasswordScheme;
using dbscope::ScopeClientMode;
using dbscope::ScopeTable;
using dbscope::UnscramblePassword;

namespace {

const QString kT1 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
// Each stored symbol belongs one place further on; the last to place 0.
const QString kT2 = kT1.mid(1) + kT1.left(1);

// A stored line of this scheme whose places 0.. hold clear (place 0 comes
// from the line's last symbol).
QString storedFor(const QString& clear) {
  QString s(30, QLatin1Char(' '));
  for (int p = 0; p < clear.size(); ++p) s[(p + 29) % 30] = clear[p];
  return s;
}

// The engine's connect call as the tool makes it.
struct ConnectCall {
  QString server, process, user, password;
  bool protocolGiven = true;
};

// A program folder with is_client.txt and the scheme, and the server's
// data folder holding ITEM_MAST (opened here as local files: the connect
// call goes to a stand-in that accepts or refuses it).
struct ClientSite {
  cb4test::TempFolder program, data, elsewhere;
  QString password = QStringLiteral("pw 1");
  std::vector<ConnectCall> calls;
  int answer = 0;

  ClientSite() {
    makeItems(data.path());
    makeItems(elsewhere.path());
    makeClientFolder(dir(program), QStringLiteral("SRV1"), dir(data), password);
  }
  static QString dir(const cb4test::TempFolder& f) { return QString::fromStdString(f.path()); }
  ScopeClientMode mode() {
    ScopeClientMode m(dir(program));
    m.connector = [this](CODE4*, const char* server, const char* process, const char* user,
                         const char* password, const char* protocol) {
      calls.push_back({QString::fromUtf8(server), QString::fromUtf8(process),
                       QString::fromUtf8(user), QString::fromUtf8(password),
                       protocol != nullptr && *protocol != '\0'});
      return answer;
    };
    return m;
  }
};

}  // namespace

TEST(ClientPassword, UnscramblesTheStoredLine) {
  struct Case {
    const char* what;
    QString stored;
    QString clear;
  };
  const Case cases[] = {
      {"a full line", storedFor(QStringLiteral("abc123")), QStringLiteral("abc123")},
      {"a short line is padded with blanks", QStringLiteral("bc"), QStringLiteral("bc")},
      {"trailing blanks are trimmed", storedFor(QStringLiteral("ab   ")), QStringLiteral("ab")},
      {"leading blanks are trimmed", storedFor(QStringLiteral("  ab")), QStringLiteral("ab")},
      {"the pad stands for a blank", storedFor(QStringLiteral("a~b~~~")), QStringLiteral("a b")},
      {"cut to six", storedFor(QStringLiteral("abcdefgh")), QStringLiteral("abcdef")},
  };
  const PasswordScheme scheme{kT1, kT2, QLatin1Char('~')};
  for (const Case& c : cases) EXPECT_EQ(ClearPassword(c.stored, scheme), c.clear) << c.what;

  // The line is padded: its first symbols still reach their places.
  EXPECT_EQ(UnscramblePassword(QStringLiteral("bcd"), kT1, kT2),
            QStringLiteral(" bcd") + QString(26, QLatin1Char(' ')));
  // A place no symbol of the second table reaches stays blank.
  QString holed = kT2;
  holed[1] = QLatin1Char('#');  // the symbol of place 2
  EXPECT_EQ(UnscramblePassword(storedFor(QStringLiteral("abcdef")), kT1, holed).left(6),
            QStringLiteral("ab def"));
}

TEST(ClientPassword, ToolWritesLinesTheToolReadsBack) {
  const PasswordScheme scheme = PasswordScheme::Load(schemeFile());
  for (const QString& clear : {QStringLiteral("a"), QStringLiteral("pw 1"),
                               QStringLiteral("Z9z9Z9"), QStringLiteral("x y  z")}) {
    const Scrambled s = runPasswordTool(clear);
    ASSERT_EQ(s.exitCode, 0) << s.error.toStdString();
    EXPECT_EQ(s.line.size(), 30);
    EXPECT_FALSE(s.line.contains(QLatin1Char(' '))) << s.line.toStdString();
    if (clear.size() > 3) {
      EXPECT_FALSE(s.line.contains(clear)) << "the password in the clear";
    }
    EXPECT_EQ(ClearPassword(s.line, scheme), clear);
  }
  // What cannot be stored is refused with a reason, nothing printed.
  for (const QString& bad :
       {QStringLiteral("1234567"), QStringLiteral(" ab"), QStringLiteral("a~b")}) {
    const Scrambled s = runPasswordTool(bad);
    EXPECT_EQ(s.exitCode, 1) << bad.toStdString();
    EXPECT_TRUE(s.line.isEmpty());
    EXPECT_FALSE(s.error.isEmpty());
  }
}

TEST(ClientPassword, SchemeFileMissingOrDamagedIsRefusedClearly) {
  cb4test::TempFolder folder;
  const QString dir = QString::fromStdString(folder.path());
  const std::string missing = failure([&] { PasswordScheme::InFolder(dir); });
  EXPECT_NE(missing.find("is_client_scheme.txt"), std::string::npos) << missing;
  const QByteArray damaged[] = {
      "T1=ABCDEFGHIJKLMNOPQRSTUVWXYZ012\nT2=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\nPAD=~\n",   // 29
      "T1=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\nT2=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\n",         // no pad
      "T1=ABCDEFGHIJKLMNOPQRSTUVWXYZ012A\nT2=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\nPAD=~\n",  // twice A
  };
  for (const QByteArray& text : damaged) {
    writeText(dir + QStringLiteral("/is_client_scheme.txt"), text);
    EXPECT_NE(failure([&] { PasswordScheme::InFolder(dir); }).find("is_client_scheme.txt"),
              std::string::npos);
  }
  const Scrambled tool = runPasswordTool(QStringLiteral("ab"),
                                         {QStringLiteral("--scheme"), dir + QStringLiteral("/x")});
  EXPECT_EQ(tool.exitCode, 1);
  EXPECT_TRUE(tool.line.isEmpty());
}

TEST(ClientMode, FirstOpenConnectsOnceWithTheFileAndKeepsTheConnection) {
  offscreenApp();
  ClientSite site;
  {
    ScopeTable s(fixedNow);
    s.SetClientMode(site.mode());
    EXPECT_TRUE(data::TCB4Database::ClientServerMode);
    // The path's folder is not the one opened: the server's data folder is.
    s.Open(QString::fromStdString(site.elsewhere.file("item_mast.dbf")));
    ASSERT_EQ(site.calls.size(), 1u);
    const ConnectCall& c = site.calls[0];
    EXPECT_EQ(c.server, QStringLiteral("SRV1"));
    EXPECT_EQ(c.process, QStringLiteral("89519"));
    EXPECT_EQ(c.user, QStringLiteral("PUBLIC"));
    EXPECT_EQ(c.password, site.password);
    EXPECT_FALSE(c.protocolGiven);
    EXPECT_EQ(s.Folder(), ClientSite::dir(site.data));
    EXPECT_EQ(s.Database.TablePath(), ClientSite::dir(site.data));
    EXPECT_EQ(s.Database.IndexPath(), ClientSite::dir(site.data));
    EXPECT_EQ(s.Caption(), QStringLiteral("item_mast.dbf--SRV1--14:05:09"));
    EXPECT_TRUE(s.Table.HasOption(data::toUseProductionIndex));
    EXPECT_TRUE(s.TagNames().contains(QStringLiteral("ITEM_CODE")));

    // A change on it reaches the server's file, not the one the path named.
    s.Table.First();
    s.Table.Edit();
    s.Table.FieldByName(q("NAME")).SetAsString(q("SERVER"));
    s.Table.Post();
    EXPECT_EQ(storedField(site.data.file("ITEM_MAST.DBF"), 1, "NAME"), "SERVER");
    EXPECT_EQ(storedField(site.elsewhere.file("ITEM_MAST.DBF"), 1, "NAME"), "N5000");

    // Later opens use the name alone on the same connection.
    s.Close();
    s.Open(QStringLiteral("/nowhere/ITEM_MAST.DBF"));
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(site.calls.size(), 1u);
    EXPECT_TRUE(s.Database.Connected());
  }
  EXPECT_FALSE(data::TCB4Database::ClientServerMode);
}

TEST(ClientMode, WithoutItsFilesAtConnectTimeNothingConnectsOrOpens) {
  offscreenApp();
  struct Case {
    const char* removed;
    const char* message;
  };
  for (const Case& c : {Case{"is_client.txt", "is_client.txt"},
                        Case{"is_client_scheme.txt", "is_client_scheme.txt"}}) {
    ClientSite site;
    ScopeTable s(fixedNow);
    s.SetClientMode(site.mode());  // the file stood there at start
    QFile::remove(ClientSite::dir(site.program) + QLatin1Char('/') + QLatin1String(c.removed));
    const std::string error = failure([&] { s.Open(QStringLiteral("ITEM_MAST.DBF")); });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(site.calls.empty());
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(s.Database.Connected());
  }
}

TEST(ClientMode, WindowShowsTheRefusalEndsAndNeverShowsThePassword) {
  ClientSite site;
  site.answer = -920;
  bool quit = false;
  {
    ScopeWindow w(site.program.path());
    w->Services.Quit = [&] { quit = true; };
    w->Scope.SetClientMode(site.mode());
    w->Edit1->setText(QStringLiteral("ITEM_MAST.DBF"));
    w->Button1Click();
    EXPECT_FALSE(w->Scope.IsOpen());
    EXPECT_EQ(w.messages, QStringList{QStringLiteral("ERRNO:-920")});
    EXPECT_TRUE(quit);
    for (const auto& line : w->Log.Lines()) EXPECT_FALSE(line.text.contains(site.password));
  }
}

TEST(ClientMode, WindowKeepsItsFilesBesideTheProgramShowsTheServerIdAndConnectsMaintenance) {
  ClientSite site;
  // A description in each folder: a client reads the program folder's.
  writeText(ClientSite::dir(site.program) + QStringLiteral("/DBSCOPE.INI"),
            "[ITEM_MAST]\r\nDESCRIPTION=PROGRAM\r\n");
  writeText(ClientSite::dir(site.data) + QStringLiteral("/DBSCOPE.INI"),
            "[ITEM_MAST]\r\nDESCRIPTION=DATA\r\n");
  ScopeWindow w(site.program.path());
  w->Scope.SetClientMode(site.mode());
  w->Edit1->setText(QStringLiteral("C:\\OLD\\ITEM_MAST.DBF"));
  w->Button1Click();
  ASSERT_TRUE(w->Scope.IsOpen()) << w.lastLog().toStdString();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ITEM_MAST.DBF--SRV1--14:05:09"));
  EXPECT_EQ(w->edtDESCRIPT->text(), QStringLiteral("PROGRAM"));

  // The text export goes beside the program as well.
  w->Scope.Table.First();
  w->Scope.MarkBegin();
  w->Scope.Table.Last();
  w->Scope.MarkEnd();
  w->Run(QStringLiteral("A_TEXTOUT"));
  EXPECT_TRUE(QFile::exists(ClientSite::dir(site.program) + QStringLiteral("/ITEM_MAST.txt")))
      << w.lastLog().toStdString();
  EXPECT_FALSE(QFile::exists(ClientSite::dir(site.data) + QStringLiteral("/ITEM_MAST.txt")));

  // Reindex works on the server's file through an engine object of its
  // own, connected with the same server, user and password.
  w.answer = QDialog::Accepted;
  w->Run(QStringLiteral("A_REINDEX"));
  EXPECT_EQ(w.lastLog(), q("索引完成！"));
  ASSERT_EQ(site.calls.size(), 2u);
  EXPECT_EQ(site.calls[1].server, QStringLiteral("SRV1"));
  EXPECT_EQ(site.calls[1].password, site.password);
  ASSERT_TRUE(w->Scope.IsOpen());
  EXPECT_EQ(w->Scope.Folder(), ClientSite::dir(site.data));

  // A zap empties the server's table, not another of the same name.
  w->Run(QStringLiteral("A_ZAP"));
  EXPECT_EQ(site.calls.size(), 3u);
  EXPECT_EQ(w->Scope.Table.RecordCount(), 0);
  EXPECT_EQ(storedField(site.elsewhere.file("ITEM_MAST.DBF"), 9, "CODE"), "7000");
}

TEST(ClientMode, IndexFilesAreTheServersAttachedByTypedName) {
  ClientSite site;
  {  // The server's folder holds two index files made there beforehand.
    ScopeTable local(fixedNow);
    dbscope::TableMaintenance m(local);
    local.Open(QString::fromStdString(site.data.file("ITEM_MAST.DBF")));
    m.CreateIndexFile({q("BYNAME"), q("NAME"), {}, false, true});
    m.CreateIndexFile({q("BYQTY"), q("QTY"), {}, false, true});
  }
  const auto before = folderBytes(site.data.path());
  ScopeWindow w(site.program.path());
  w->Scope.SetClientMode(site.mode());
  w->Services.ChooseFile = [](const QString&, const QString&) {
    ADD_FAILURE() << "a client has no local file to pick";
    return QString();
  };
  w->OpenPath(QStringLiteral("ITEM_MAST.DBF"));
  ASSERT_TRUE(w->Scope.IsOpen());

  // "新建IDX檔" makes nothing: the file of that name is attached as it is
  // (descending by name, not the dialog's ascending code).
  const auto create = [&](const char* name) {
    w.fill = [name](QDialog& d) {
      if (auto* c = qobject_cast<dbscope::TDBSCOPE4*>(&d)) {
        c->Edit1->setText(q(name));
        c->Edit2->setText(q("CODE"));
        c->Button1Click();
      }
    };
    w->Run(QStringLiteral("A_CREIDX"));
  };
  create("BYNAME");
  EXPECT_EQ(w.lastLog(), q("開索引檔完成！"));
  EXPECT_EQ(w->Scope.SelectedTag(), q("BYNAME"));
  w->Scope.Table.First();
  EXPECT_EQ(w.field("CODE"), q("9000"));
  create("NOSUCH");
  EXPECT_FALSE(w.messages.isEmpty());
  EXPECT_EQ(folderBytes(site.data.path()), before);

  // "加入索引": the name is typed, the server's file attached.
  w.fill = [](QDialog& d) {
    if (auto* c = qobject_cast<dbscope::TDBSCOPE9*>(&d)) c->Edit1->setText(q("byqty"));
  };
  w->Run(QStringLiteral("A_ADD_INDEX"));
  EXPECT_TRUE(w.dialogs.contains(QStringLiteral("dbscope::TDBSCOPE9")));
  EXPECT_EQ(w->ComboBox2->currentText(), q("BYQTY"));
  w->Scope.Table.First();
  EXPECT_EQ(w.field("CODE"), q("9000"));
  EXPECT_TRUE(w->Scope.TagNames().contains(q("BYNAME")));
}
