// The connection: the database list, folders, engine settings and errors.
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "data/DatabaseList.h"

using namespace cb4test;
using data::TCB4Database;

// Names are trimmed before they are stored, and they are compared without case both when a
// connection registers and when one is looked up. The refused names are quoted in the message
// exactly as passed, so the three blanks appear untrimmed.
TEST(DatabaseList, NamesAreUniqueWithoutRegardToCase) {
  TCB4Database a, b;
  a.SetDatabaseName(QStringLiteral("  Temple  "));
  EXPECT_EQ(a.DatabaseName(), QStringLiteral("Temple"));
  EXPECT_EQ(data::FindDatabase(QStringLiteral("TEMPLE")), &a);
  EXPECT_EQ(errorOf([&] { b.SetDatabaseName(QStringLiteral("temple")); }),
            "Duplicate database name 'temple'");
  EXPECT_EQ(errorOf([&] { b.SetDatabaseName(QStringLiteral("   ")); }),
            "Invalid database name '   '");
  // A change of case alone is stored without registering again.
  a.SetDatabaseName(QStringLiteral("TEMPLE"));
  EXPECT_EQ(a.DatabaseName(), QStringLiteral("TEMPLE"));
  EXPECT_EQ(data::FindDatabase(QStringLiteral("temple")), &a);
}

// The list must come through a refusal unchanged: b keeps its entry under "Tool", and the entry
// for "office" still leads to a, not to b.
TEST(DatabaseList, ARefusedRenameKeepsTheOldName) {
  TCB4Database a, b;
  a.SetDatabaseName(QStringLiteral("Office"));
  b.SetDatabaseName(QStringLiteral("Tool"));
  EXPECT_EQ(errorOf([&] { b.SetDatabaseName(QStringLiteral("OFFICE")); }),
            "Duplicate database name 'OFFICE'");
  EXPECT_EQ(b.DatabaseName(), QStringLiteral("Tool"));
  EXPECT_EQ(data::FindDatabase(QStringLiteral("tool")), &b);
  EXPECT_EQ(data::FindDatabase(QStringLiteral("office")), &a);
  // A rename that is accepted leaves no entry under the old name.
  b.SetDatabaseName(QStringLiteral("Scope"));
  EXPECT_EQ(data::FindDatabase(QStringLiteral("Tool")), nullptr);
  EXPECT_EQ(data::FindDatabase(QStringLiteral("Scope")), &b);
}

TEST(DatabaseList, DestroyedConnectionLeavesTheList) {
  {
    // The inner scope destroys the connection before the lookup. FindDatabase gives out plain
    // pointers, so an entry that outlived its connection would lead to freed memory.
    TCB4Database a;
    a.SetDatabaseName(QStringLiteral("Gone"));
  }
  EXPECT_EQ(data::FindDatabase(QStringLiteral("Gone")), nullptr);
}

TEST(DatabaseList, ComponentNameBecomesTheDatabaseNameWithACounter) {
  TCB4Database a, b, c;
  // The counter is put behind the whole component name, digits included: "CB4Database9" with
  // counter 1 gives "CB4Database91", not "CB4Database10". All three connections must be alive
  // together, since a destroyed one gives its name back.
  a.SetName(QStringLiteral("CB4Database9"));
  b.SetName(QStringLiteral("CB4Database9"));
  c.SetName(QStringLiteral("CB4Database9"));
  EXPECT_EQ(a.DatabaseName(), QStringLiteral("CB4Database9"));
  EXPECT_EQ(b.DatabaseName(), QStringLiteral("CB4Database91"));
  EXPECT_EQ(c.DatabaseName(), QStringLiteral("CB4Database92"));
  // Loaded from a form, the stored database name stays.
  TCB4Database d;
  d.SetDatabaseName(QStringLiteral("Stored"));
  d.SetName(QStringLiteral("Other"), true);
  EXPECT_EQ(d.DatabaseName(), QStringLiteral("Stored"));
}

TEST(DatabaseList, DataSetFindsItsConnectionByName) {
  data::TCB4Table t;
  // Setting an unknown name is accepted. The name is looked up when GetDatabase is called, so the
  // error appears there.
  t.SetDatabaseName(QStringLiteral("NoSuchDb"));
  EXPECT_EQ(errorOf([&] { t.GetDatabase(); }), "Unknown database name NoSuchDb");
  data::TCB4Table anonymous;
  // A table without a database name gets the shared default connection. The list itself has no
  // such fallback: a null name finds nothing.
  EXPECT_EQ(&anonymous.GetDatabase(), &data::DefaultDatabase());
  EXPECT_EQ(data::FindDatabase(QString()), nullptr);
}

TEST(Database, StartSettingsOfTheEngine) {
  TCB4Database db;
  // With r4check the engine calls report the current setting and change nothing.
  EXPECT_EQ(code4errExpr(db.Handle(), r4check), 0);
  EXPECT_EQ(code4errOff(db.Handle(), r4check), 1);
  EXPECT_EQ(code4log(db.Handle(), r4check), 0);
  EXPECT_EQ(db.IndexFormat(), 1);
  EXPECT_FALSE(db.InTransaction());
}

TEST(Database, LockSettingsPassThroughAndReadingChangesNothing) {
  TCB4Database db;
  EXPECT_EQ(db.LockAttempts(), -1);
  EXPECT_EQ(db.LockDelay(), 100);
  db.SetLockAttempts(3);
  db.SetLockDelay(5);
  EXPECT_EQ(db.LockAttempts(), 3);
  // The second read shows that the getter did not alter the setting on the way. The engine's own
  // structure is checked as well, so a value kept only in the wrapper would fail.
  EXPECT_EQ(db.LockAttempts(), 3);
  EXPECT_EQ(db.Handle()->lockAttempts, 3);
  EXPECT_EQ(db.Handle()->lockDelay, 5);
}

TEST(Database, CheckErrorNamesTheEngineText) {
  TCB4Database db;
  // A positive engine result such as r4locked (50) throws just as a negative one (-60) does. The
  // caller's text comes first, then a carriage return; with an empty text the separator is dropped
  // too.
  EXPECT_EQ(errorOf([&] { db.CheckError(r4locked, "Cannot post"); }),
            "Cannot post\rCodeBase Error: Locked by another user (50)");
  EXPECT_EQ(errorOf([&] { db.CheckError(xb::e4open, ""); }),
            "CodeBase Error: Error opening a file (-60)");
  EXPECT_EQ(db.LastError(), xb::e4open);
  // Code 0 raises nothing even when a text is given, and errorOf then answers an empty string.
  EXPECT_EQ(errorOf([&] { db.CheckError(0, "nothing"); }), "");
}

TEST_F(TableTest, MissingFolderRefusesTheConnection) {
  TCB4Database other;
  // The path is accepted when set and checked when the connection opens.
  other.SetTablePath(QString::fromStdString(folder.file("missing")));
  EXPECT_EQ(errorOf([&] { other.Open(); }), "Invalid database path " + folder.file("missing"));
  EXPECT_FALSE(other.Connected());
  // The table folder is made valid first, so the second refusal can only come from the index
  // folder.
  other.SetTablePath(QString::fromStdString(folder.path()));
  other.SetIndexPath(QString::fromStdString(folder.file("noindex")));
  EXPECT_EQ(errorOf([&] { other.Open(); }), "Invalid database path " + folder.file("noindex"));
}

TEST_F(TableTest, FoldersCannotChangeWhileATableIsOpen) {
  create("SES_MAST");
  auto t = open("SES_MAST");
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(errorOf([&] { db.SetTablePath(QStringLiteral("/tmp")); }),
            "Cannot perform this operation on an open database");
  // The connection must be closed before its folder can be set. The same folder is set again, so
  // that the table finds its file when it reopens.
  db.Close();  // closes the linked tables
  EXPECT_FALSE(t->Active());
  db.SetTablePath(QString::fromStdString(folder.path()));
  // The table was let go and finds its connection again by name.
  EXPECT_EQ(t->LinkedDatabase(), nullptr);
  t->Open();
  EXPECT_EQ(t->LinkedDatabase(), &db);
}

TEST(Database, ClientModeConnectsWithTheDefaults) {
  TCB4Database db;
  db.SetDatabaseName(uniqueName());
  db.LoginPrompt = false;
  std::vector<std::string> seen;
  // The connector stands in for the engine's connect call and records what it is given. No
  // parameters were set, so these are the defaults.
  db.connector = [&](CODE4*, const char* server, const char* pid, const char* user,
                     const char* password, const char* protocol) {
    seen = {server, pid, user, password, protocol};
    return r4connected;
  };
  // The mode is static and shared by all connections, so it is switched back straight after the
  // opening.
  TCB4Database::ClientServerMode = true;
  db.Open();
  TCB4Database::ClientServerMode = false;
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(seen, (std::vector<std::string>{"localhost", "89519", "", "", "S4SOCK.DLL"}));
}

TEST(Database, ClientModeRefusalAndCancelledLogin) {
  TCB4Database db;
  db.SetDatabaseName(QStringLiteral("Remote"));
  TCB4Database::ClientServerMode = true;
  // Our engine is a local build: its connect refuses.
  db.LoginPrompt = false;
  // errorOf catches the exception, so the test goes on to restore the static mode and dialog that
  // later tests share.
  const std::string refused = errorOf([&] { db.Open(); });
  db.LoginPrompt = true;
  // A dialog that answers false counts as cancelled. The message then has no engine part.
  TCB4Database::LoginDialog = [](const QString&, QString&, QString&) { return false; };
  const std::string cancelled = errorOf([&] { db.Open(); });
  TCB4Database::LoginDialog = nullptr;
  TCB4Database::ClientServerMode = false;
  // rfind with position 0 tests for a prefix, which leaves the engine's own text open.
  EXPECT_EQ(refused.rfind("Cannot connect to database 'Remote'\rCodeBase Error: ", 0), 0u)
      << refused;
  EXPECT_EQ(cancelled, "Cannot connect to database 'Remote'");
  EXPECT_FALSE(db.Connected());
}

TEST(Database, LoginEventFillsUserAndPassword) {
  TCB4Database db;
  db.SetDatabaseName(uniqueName());
  db.SetParamValue(QStringLiteral("USER NAME"), QStringLiteral("old"));
  // The handler gets the known parameters as "NAME=value" lines and may replace the list. Its
  // answer goes to the connector and back into the stored parameters, so "old" becomes "monk".
  db.OnLogin = [](TCB4Database&, QStringList& list) {
    EXPECT_EQ(list, QStringList{QStringLiteral("USER NAME=old")});
    list = {QStringLiteral("USER NAME=monk"), QStringLiteral("PASSWORD=lotus")};
  };
  std::string user, password;
  db.connector = [&](CODE4*, const char*, const char*, const char* u, const char* p, const char*) {
    user = u;
    password = p;
    return 0;
  };
  TCB4Database::ClientServerMode = true;
  db.Open();
  TCB4Database::ClientServerMode = false;
  EXPECT_EQ(user, "monk");
  EXPECT_EQ(password, "lotus");
  EXPECT_EQ(db.ParamValue(QStringLiteral("USER NAME")), QStringLiteral("monk"));
}
