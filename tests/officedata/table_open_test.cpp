// Opening and closing a table: field definitions, file names, refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "TableTestSupport.h"

using namespace cb4test;
using ds::FieldType;

namespace {

// One expected field definition. The size is a length for the text types and stays 0 for the
// numeric ones, whose width follows from the type.
struct Mapped {
  const char* name;
  FieldType type;
  int size;
};

}  // namespace

TEST_F(TableTest, SystemTableFieldsMapToTheirDatasetTypes) {
  create("FLO_MAST");
  create("AUT_MAST");
  create("REG_MAST");
  create("CT2_MAST");
  const std::vector<std::pair<std::string, Mapped>> cases = {
      {"FLO_MAST", {"FLO_NO", FieldType::String, 6}},
      {"FLO_MAST", {"FLO_NA", FieldType::WideString, 8}},
      {"AUT_MAST", {"SEQ_NO", FieldType::Float, 0}},
      {"REG_MAST", {"REG_FEE", FieldType::Float, 0}},
      {"CT2_MAST", {"ADD_SUM", FieldType::Smallint, 0}},
      {"CT2_MAST", {"DIS_N", FieldType::Smallint, 0}},
  };
  for (const auto& [tableName, m] : cases) {
    auto t = open(tableName);
    const ds::Field& f = t->FieldByName(QString::fromLatin1(m.name));
    EXPECT_EQ(f.DataType(), m.type) << tableName << "." << m.name;
    EXPECT_EQ(f.Size(), m.size) << tableName << "." << m.name;
    EXPECT_FALSE(f.Required);
  }
  auto t = open("FLO_MAST");
  EXPECT_EQ(t->FieldCount(), 19);
  // Fields() counts from 0 while FieldNo() counts from 1.
  EXPECT_EQ(t->Fields(0).FieldNo(), 1);
  // The leading 1 is the deletion flag that begins each dBASE record; the other terms are field
  // widths. Together they make 198 bytes.
  EXPECT_EQ(t->RecordSize(), 1 + 6 + 8 + 10 * 4 + 3 + 4 + 20 + 4 * 4 + 20 + 30 + 1 + 1 + 40 + 8);
}

TEST_F(TableTest, FieldDefinitionsCanBeReadWhileClosed) {
  create("SES_MAST");
  auto t = table("SES_MAST");
  // Emptied first, so that the names found below can only come from the file.
  t->GetFieldDefs().Clear();
  // Reading the definitions opens the table for the purpose only.
  QStringList names;
  t->UpdateIndexDefs();
  for (int i = 0; i < t->GetFieldDefs().Count(); ++i) names << t->GetFieldDefs()[i].name;
  EXPECT_EQ(names, (QStringList{QStringLiteral("SES_NO"), QStringLiteral("SES_NA")}));
  // The temporary opening leaves no engine handle behind and does not turn the table active.
  EXPECT_EQ(t->Handle(), nullptr);
  EXPECT_FALSE(t->Active());
}

TEST_F(TableTest, TableFileNameJoinsThePathOrKeepsAFolder) {
  create("SES_MAST");
  auto t = table("SES_MAST");
  EXPECT_EQ(t->TableFileName().toStdString(), folder.path() + "/SES_MAST.dbf");
  // A name that brings its own folder is not joined to the database path again. The backslash
  // becomes a slash, and the letters stay as given until the table is opened.
  t->SetTableName(QString::fromStdString(folder.path()) + QStringLiteral("\\ses_mast.dbf"));
  EXPECT_EQ(t->TableFileName().toStdString(), folder.path() + "/ses_mast.dbf");
  t->Open();
  // Open, it is the engine's name of the file found (names match in any case).
  EXPECT_EQ(t->TableFileName().toStdString(), folder.path() + "/SES_MAST.DBF");
  // Name and options are used when the table is opened, so both setters refuse while it is open.
  EXPECT_EQ(errorOf([&] { t->SetTableName(QStringLiteral("x.dbf")); }),
            "Cannot perform this operation on an open dataset");
  EXPECT_EQ(errorOf([&] { t->SetOptions(0); }), "Cannot perform this operation on an open dataset");
}

// Opening works with settings on the engine handle that all tables of the database share. A failed
// opening has to restore them, or the next table would be opened with the wrong access mode or
// flags.
TEST_F(TableTest, MissingTableRaisesTheEngineErrorAndStaysClosed) {
  auto t = table("NOPE");
  const std::string error = errorOf([&] { t->Open(); });
  EXPECT_EQ(error, "CodeBase Error: Error opening a file (-60)");
  EXPECT_EQ(t->LastError(), xb::e4open);
  EXPECT_FALSE(t->Active());
  EXPECT_EQ(t->Handle(), nullptr);
  // The engine's settings are back and nothing is left pending.
  EXPECT_EQ(db.Handle()->accessMode, 0);
  EXPECT_EQ(db.Handle()->autoOpen, 1);
  EXPECT_EQ(db.Handle()->readOnly, 0);
  EXPECT_EQ(code4errorCode(db.Handle(), r4check), 0);
  create("SES_MAST");
  // A normal opening on the same handle right after the failure shows that the error does not
  // carry over.
  auto good = open("SES_MAST");
  EXPECT_TRUE(good->Active());
}

TEST_F(TableTest, DamagedFileRaisesAndLeavesTheTableClosed) {
  {
    // The inner block closes the stream, so the text is written out before the table is opened.
    // Its 16 bytes are shorter than the 32 byte header of a dBASE file.
    std::ofstream f(folder.file("BROKEN.DBF"), std::ios::binary);
    f << "this is no table";
  }
  auto t = table("BROKEN");
  t->SetExclusive(true);
  const std::string error = errorOf([&] { t->Open(); });
  // Only the prefix and a negative code in brackets are checked, so the test does not depend on
  // which error the engine reports for such a file.
  EXPECT_EQ(error.rfind("CodeBase Error: ", 0), 0u) << error;
  EXPECT_NE(error.find("(-"), std::string::npos) << error;
  EXPECT_FALSE(t->Active());
  // The exclusive mode asked for above must not remain set on the shared handle.
  EXPECT_EQ(db.Handle()->accessMode, 0);
}

TEST_F(TableTest, ReadOnlyTablesCannotBeModified) {
  create("SES_MAST", {{{{"SES_NO", "0001"}}}});
  auto t = table("SES_MAST");
  // Set before Open(). From then on Edit() is refused by the dataset itself, with its own message
  // and not an engine error.
  t->SetReadOnly(true);
  t->Open();
  EXPECT_FALSE(t->CanModify());
  EXPECT_EQ(errorOf([&] { t->Edit(); }), "Cannot modify a read-only dataset");
  t->Close();
  // A file without write permission opens for reading.
  ::chmod(folder.file("SES_MAST.DBF").c_str(), 0444);
  // This component did not ask for read-only. It learns of it from the file, opens anyway and
  // reports that it cannot modify.
  auto u = open("SES_MAST");
  EXPECT_FALSE(u->CanModify());
  EXPECT_EQ(u->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0001"));
  // Falling back to reading must not leave the shared handle read-only, which would affect every
  // table opened later.
  EXPECT_EQ(db.Handle()->readOnly, 0);
  ::chmod(folder.file("SES_MAST.DBF").c_str(), 0644);
}

TEST_F(TableTest, ExclusiveOpenKeepsOthersOut) {
  create("SES_MAST");
  auto first = table("SES_MAST");
  first->SetExclusive(true);
  first->Open();
  // The refusal lasts only as long as the first component holds the file. The same second
  // component opens without being rebuilt once the first is closed.
  auto second = table("SES_MAST");
  const std::string error = errorOf([&] { second->Open(); });
  EXPECT_EQ(error, "CodeBase Error: File is in use or access is denied (-62)");
  EXPECT_FALSE(second->Active());
  first->Close();
  second->Open();
  EXPECT_TRUE(second->Active());
}

// Both Open() on an open table and Close() on a closed one do nothing and raise nothing, so
// callers need not test the state first.
TEST_F(TableTest, OpeningTwiceIsRefusedAsAnOpenTable) {
  create("SES_MAST");
  auto t = open("SES_MAST");
  t->Open();  // already active: nothing happens
  EXPECT_TRUE(t->Active());
  t->Close();
  t->Close();
  EXPECT_EQ(t->Handle(), nullptr);
}
