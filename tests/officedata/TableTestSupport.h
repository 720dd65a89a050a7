#pragma once
// A temporary data folder with a connection over it, and table components
// opened on the system's tables there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SystemTables.h"
#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "dataset/DatabaseError.h"

namespace cb4test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cb4test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A connection name no other test of this process holds.
inline QString uniqueName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("TestDb%1").arg(++counter);
}

class TableTest : public testing::Test {
 protected:
  TableTest() {
    db.SetDatabaseName(uniqueName());
    db.SetTablePath(QString::fromStdString(folder.path()));
    db.SetIndexPath(QString::fromStdString(folder.path()));
  }

  void create(const std::string& name, const std::vector<systables::Row>& rows = {}) {
    systables::CreateSystemTable(folder.path(), name);
    if (!rows.empty()) systables::AppendRows(folder.path(), name, rows);
  }

  std::unique_ptr<data::TCB4Table> table(
      const std::string& name, const QString& indexName = {},
      data::TCB4TableOptions options = data::toUseProductionIndex |
                                       data::toRecognizeTagExpressions |
                                       data::toInvalidDatesAsNull) {
    auto t = std::make_unique<data::TCB4Table>();
    t->SetDatabaseName(db.DatabaseName());
    t->SetTableName(QString::fromStdString(name) + ".dbf");
    t->SetOptions(options);
    if (!indexName.isEmpty()) t->SetIndexName(indexName);
    return t;
  }

  std::unique_ptr<data::TCB4Table> open(
      const std::string& name, const QString& indexName = {},
      data::TCB4TableOptions options = data::toUseProductionIndex |
                                       data::toRecognizeTagExpressions |
                                       data::toInvalidDatesAsNull) {
    auto t = table(name, indexName, options);
    t->Open();
    return t;
  }

  // The values of one field over the rows the table shows, first to last.
  static std::vector<std::string> column(data::TCB4Table& t, const QString& field) {
    std::vector<std::string> out;
    t.First();
    while (!t.Eof()) {
      out.push_back(t.FieldByName(field).AsString().toStdString());
      t.Next();
    }
    return out;
  }

  // Rows as a list reads them beside the table: bookmarks, and the texts
  // the table makes of each record's bytes (nullptr fields: "").
  struct RowTexts {
    ds::Bookmark bookmark;
    std::vector<QString> texts;
  };
  static int readRows(data::TCB4Table& t, const ds::Bookmark& from, bool forward, int count,
                      const std::vector<ds::Field*>& fields, std::vector<RowTexts>& rows) {
    return t.ReadRecords(from, forward, count, fields,
                         [&](const ds::Bookmark& b, std::string_view record) {
                           RowTexts& row = rows.emplace_back();
                           row.bookmark = b;
                           for (const ds::Field* f : fields)
                             row.texts.push_back(f ? t.RecordText(*f, record) : QString());
                         });
  }

  // The stored bytes of a field in the raw record of the current row.
  static std::string rawField(data::TCB4Table& t, const char* name) {
    std::string image;
    if (!t.GetCurrentRecord(image)) return "<none>";
    FIELD4* f = d4field(t.Handle(), name);
    const auto offset = f4ptr(f) - d4record(t.Handle());
    return image.substr(static_cast<std::size_t>(offset), f4len(f));
  }

  TempFolder folder;
  data::TCB4Database db;
};

// The text of the database error that `f` raises ("" when none).
template <class F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const ds::DatabaseError& e) {
    return e.what();
  }
  return "";
}

}  // namespace cb4test
