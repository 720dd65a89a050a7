/*
 * Copies the records of a second table file into the open one by running a source dataset beside
 * it. Key fields and the pairs of shared fields are resolved once, before the run begins, so a
 * missing key field raises with no record handed over. Each source record then goes to ImportRun
 * as two callbacks, one reading its key text and one filling the target fields, along with its
 * deletion mark and the counters.
 */
#include "TableImport.h"

#include <QFileInfo>
#include <stdexcept>
#include <utility>
#include <vector>

#include "HeldValue.h"
#include "compat/Data4.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

namespace {

[[noreturn]] void fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

}  // namespace

void TableImport::Import(const QString& path, bool keyed, TextImportCount& count) {
  count = {};
  ImportRun run(scope_, keyed);
  run.RefuseOwnFiles(path);

  // The source on the same connection, read-only, without its indexes, its
  // deleted records shown, in file order.
  data::TCB4Table source;
  source.SetDatabaseName(scope_.Database.DatabaseName());
  source.SetTableName(QFileInfo(path).absoluteFilePath());
  source.SetReadOnly(true);
  source.SetOptions(data::toShowDeletedRecords | data::toInvalidDatesAsNull);
  source.Open();
  ds::ScopeExit close([&] {
    try {
      source.Close();
    } catch (...) {  // the failure of the import is the one reported
    }
  });

  // Kept in the order of run.Keys(), because keyText receives a position in that list.
  std::vector<ds::Field*> keyFields;
  for (const QString& key : run.Keys()) {
    ds::Field* f = source.FindField(key);
    if (f == nullptr) fail(QStringLiteral("KEY Field不存在。") + key);
    keyFields.push_back(f);
  }
  // The data fields both tables have, by name.
  std::vector<std::pair<ds::Field*, ds::Field*>> shared;
  for (int i = 0; i < source.FieldCount(); ++i) {
    ds::Field& from = source.Fields(i);
    if (from.Kind() != ds::FieldKind::Data) continue;
    if (ds::Field* to = scope_.Table.FindField(from.FieldName())) shared.emplace_back(&from, to);
  }

  DATA4* handle = source.Handle();
  run.Begin();
  for (source.First(); !source.Eof(); source.Next()) {
    const int recNo = ScopeTable::RecNoOf(source.GetBookmark());
    // The engine is moved to the record by number before its mark is read; a record number of 0 or
    // a failed d4go counts as not deleted.
    const bool deleted = recNo > 0 && d4go(handle, recNo) == 0 && d4deleted(handle) != 0;
    auto keyText = [&](int k) { return keyFields[static_cast<std::size_t>(k)]->AsString(); };
    auto fill = [&] {
      for (const auto& [from, to] : shared) HeldValue::Take(*from).Put(*to);
    };
    run.Record(keyText, fill, deleted, count);
  }
  run.End();
}

}  // namespace dbscope
