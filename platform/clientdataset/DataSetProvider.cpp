// The provider's packets and the apply with its undo journal.
#include "clientdataset/DataSetProvider.h"

#include <QStringList>
#include <QVariant>

#include "dataset/DatabaseError.h"
#include "dataset/Field.h"
#include "xbase/CodePage.h"

namespace cds {

namespace {

using Values = std::vector<ds::FieldValue>;

void copyDefs(ds::DataSet& from, ClientDataSet& to) {
  if (!from.Active()) from.Open();
  to.GetFieldDefs().Clear();
  for (int i = 0; i < from.FieldCount(); ++i) {
    const ds::Field& f = from.Fields(i);
    if (f.Kind() != ds::FieldKind::Data) continue;
    to.GetFieldDefs().Add(f.FieldName(), f.DataType(), f.Size());
  }
}

Values readRow(ds::DataSet& from, const ds::FieldDefs& defs) {
  Values v;
  for (int i = 0; i < defs.Count(); ++i) v.push_back(from.FieldByName(defs[i].name).Value());
  return v;
}

QVariant toVariant(const ds::FieldValue& v, xb::CodePageId codePage) {
  if (const auto* s = std::get_if<std::string>(&v))
    return QString::fromStdU16String(xb::codepage::toUtf16(*s, codePage)).trimmed();
  if (const auto* w = std::get_if<std::u16string>(&v)) return QString::fromStdU16String(*w);
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* d = std::get_if<ds::DateValue>(&v)) return ds::dateFromJulian(d->julianDay);
  return {};
}

// Puts the dataset on the row whose key fields hold the values; raises when
// there is none (it was deleted or its key changed meanwhile).
void locateByKey(ds::DataSet& d, const QString& keyFields, const ds::FieldDefs& defs,
                 const Values& values) {
  QVariantList keys;
  for (const QString& name : keyFields.split(u';', Qt::SkipEmptyParts))
    keys.push_back(toVariant(values[static_cast<std::size_t>(defs.IndexOf(name))], d.CodePage));
  const QVariant key = keys.size() == 1 ? keys.front() : QVariant(keys);
  if (!d.Locate(keyFields, key, {}))
    ds::databaseError("Record not found or changed by another user");
}

// Writes the values that differ from before (all of them when before is empty).
void writeRow(ds::DataSet& d, const ds::FieldDefs& defs, const Values& values,
              const Values& before) {
  for (int i = 0; i < defs.Count(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!before.empty() && before[k] == values[k]) continue;
    ds::Field* f = d.FindField(defs[i].name);
    if (f == nullptr || f->ReadOnly) continue;
    f->SetValue(values[k]);
  }
}

}  // namespace

void DataSetProvider::SetDataSet(ds::DataSet* source, const QString& keyFields) {
  source_ = source;
  keyFields_ = keyFields;
}

void DataSetProvider::AddDetail(ds::DataSet* detail, const QString& keyFields) {
  details_.push_back({detail, keyFields});
}

void DataSetProvider::Fetch(ClientDataSet& client) {
  if (source_ == nullptr) ds::databaseError("Missing data provider or data packet");
  if (BeforeGetRecords) BeforeGetRecords(*this);
  copyDefs(*source_, client);
  const auto& nested = client.NestedDataSets();
  for (std::size_t i = 0; i < nested.size() && i < details_.size(); ++i)
    copyDefs(*details_[i].dataSet, *nested[i]);
  ClientRows rows;
  if (!source_->IsEmpty()) {
    auto row = std::make_shared<ClientRow>();
    row->values = readRow(*source_, client.GetFieldDefs());
    row->original = row->values;
    row->details.resize(nested.size());
    for (std::size_t i = 0; i < nested.size() && i < details_.size(); ++i) {
      ds::DataSet& detail = *details_[i].dataSet;
      for (detail.First(); !detail.Eof(); detail.Next()) {
        auto d = std::make_shared<ClientRow>();
        d->values = readRow(detail, nested[i]->GetFieldDefs());
        d->original = d->values;
        d->id = nested[i]->NewRowId();
        row->details[i].push_back(d);
      }
    }
    rows.push_back(row);
  }
  client.LoadRows(std::move(rows));
}

bool DataSetProvider::LocateRecord(ds::DataSet& source, ClientDataSet& delta) {
  ClientRow* row = delta.CurrentRow();
  if (row == nullptr) return false;
  try {
    locateByKey(source, keyFields_, delta.GetFieldDefs(), row->values);
  } catch (const ds::DatabaseError&) {
    return false;
  }
  return true;
}

// One run of an apply: the steps written so far and how to undo them.
class DataSetProvider::Apply {
 public:
  explicit Apply(DataSetProvider& p) : p_(p) {}

  void run(ClientDataSet& client) {
    const ds::FieldDefs& defs = client.GetFieldDefs();
    ds::DataSet& src = *p_.source_;
    for (auto& row : client.Rows()) {
      if (row->status == UpdateStatus::Deleted) {
        deleteMaster(client, *row);
        continue;
      }
      writeLevel(src, p_.keyFields_, defs, *row);
      bool hasDetailChanges = false;
      for (auto& list : row->details)
        for (auto& d : list) hasDetailChanges |= d->status != UpdateStatus::Unmodified;
      if (!hasDetailChanges) continue;
      locateByKey(src, p_.keyFields_, defs, row->values);
      const Values masterKey = row->values;
      const auto& nested = client.NestedDataSets();
      for (std::size_t i = 0; i < row->details.size() && i < p_.details_.size(); ++i) {
        const Level& level = p_.details_[i];
        const ds::FieldDefs& ddefs = nested[i]->GetFieldDefs();
        // Deleted details first: a new row may take a deleted row's key.
        for (auto& d : row->details[i])
          if (d->status == UpdateStatus::Deleted)
            deleteRow(*level.dataSet, level.keyFields, ddefs, *d, masterKey, defs);
        for (auto& d : row->details[i])
          if (d->status != UpdateStatus::Deleted)
            writeLevel(*level.dataSet, level.keyFields, ddefs, *d, &masterKey, &defs);
      }
    }
  }

  void undo() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
      try {
        (*it)();
      } catch (...) {
        // Keep undoing the others: one row that cannot be put back must
        // not leave the rest changed as well.
      }
    }
  }

 private:
  // Brings the master back onto its row before a detail is touched.
  std::function<void()> positionMaster(const Values* masterKey, const ds::FieldDefs* masterDefs) {
    if (masterKey == nullptr) return [] {};
    DataSetProvider& p = p_;
    Values key = *masterKey;
    const ds::FieldDefs defs = *masterDefs;
    return [&p, key, defs] { locateByKey(*p.source_, p.keyFields_, defs, key); };
  }

  void before(ds::DataSet& d, const ClientRow& row, UpdateKind kind) {
    if (p_.BeforeUpdateRecord) p_.BeforeUpdateRecord(d, row, kind);
  }
  void after(ds::DataSet& d, const ClientRow& row, UpdateKind kind) {
    if (p_.AfterUpdateRecord) p_.AfterUpdateRecord(d, row, kind);
  }

  void writeLevel(ds::DataSet& d, const QString& keys, const ds::FieldDefs& defs, ClientRow& row,
                  const Values* masterKey = nullptr, const ds::FieldDefs* masterDefs = nullptr) {
    auto toMaster = positionMaster(masterKey, masterDefs);
    if (row.status == UpdateStatus::Inserted) {
      before(d, row, UpdateKind::Insert);
      d.Append();
      writeRow(d, defs, row.values, {});
      d.Post();
      const Values written = row.values;
      undo_.push_back([&d, keys, defs, written, toMaster] {
        toMaster();
        locateByKey(d, keys, defs, written);
        d.Delete();
      });
      after(d, row, UpdateKind::Insert);
    } else if (row.status == UpdateStatus::Modified) {
      before(d, row, UpdateKind::Modify);
      locateByKey(d, keys, defs, row.original);
      const Values stored = readRow(d, defs);
      d.Edit();
      writeRow(d, defs, row.values, row.original);
      d.Post();
      const Values written = row.values;
      undo_.push_back([&d, keys, defs, written, stored, toMaster] {
        toMaster();
        locateByKey(d, keys, defs, written);
        d.Edit();
        writeRow(d, defs, stored, written);
        d.Post();
      });
      after(d, row, UpdateKind::Modify);
    }
  }

  void deleteRow(ds::DataSet& d, const QString& keys, const ds::FieldDefs& defs, ClientRow& row,
                 const Values& masterKey, const ds::FieldDefs& masterDefs) {
    before(d, row, UpdateKind::Delete);
    locateByKey(d, keys, defs, row.original);
    removeCurrent(d, defs, positionMaster(&masterKey, &masterDefs));
    after(d, row, UpdateKind::Delete);
  }

  void deleteMaster(ClientDataSet& client, ClientRow& row) {
    const ds::FieldDefs& defs = client.GetFieldDefs();
    ds::DataSet& src = *p_.source_;
    before(src, row, UpdateKind::Delete);
    // The detail rows of the table go with their master (cascade).
    for (std::size_t i = 0; i < p_.details_.size(); ++i) {
      locateByKey(src, p_.keyFields_, defs, row.original);
      ds::DataSet& detail = *p_.details_[i].dataSet;
      detail.First();
      while (!detail.IsEmpty()) {
        ds::FieldDefs ddefs;
        for (int f = 0; f < detail.FieldCount(); ++f)
          if (detail.Fields(f).Kind() == ds::FieldKind::Data)
            ddefs.Add(detail.Fields(f).FieldName(), detail.Fields(f).DataType());
        removeCurrent(detail, ddefs, positionMaster(&row.original, &defs));
        detail.First();
      }
    }
    locateByKey(src, p_.keyFields_, defs, row.original);
    removeCurrent(src, defs, [] {});
    after(src, row, UpdateKind::Delete);
  }

  // Deletes the current row, keeping its values to append it again.
  void removeCurrent(ds::DataSet& d, const ds::FieldDefs& defs, std::function<void()> toMaster) {
    const Values stored = readRow(d, defs);
    d.Delete();
    undo_.push_back([&d, defs, stored, toMaster] {
      toMaster();
      d.Append();
      writeRow(d, defs, stored, {});
      d.Post();
    });
  }

  DataSetProvider& p_;
  std::vector<std::function<void()>> undo_;
};

void DataSetProvider::ApplyUpdates(ClientDataSet& client) {
  if (source_ == nullptr) ds::databaseError("Missing data provider or data packet");
  Apply apply(*this);
  try {
    apply.run(client);
  } catch (...) {
    for (const Level& l : details_) l.dataSet->Cancel();
    source_->Cancel();
    apply.undo();
    throw;
  }
}

}  // namespace cds
