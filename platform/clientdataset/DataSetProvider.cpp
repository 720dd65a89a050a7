// The provider's packets and the apply with its undo journal.
#include "clientdataset/DataSetProvider.h"

#include <QStringList>
#include <QVariant>
#include <algorithm>

#include "clientdataset/ClientDataSetError.h"
#include "dataset/DataSource.h"
#include "dataset/DatabaseError.h"
#include "dataset/Field.h"
#include "dataset/ReadRunScope.h"
#include "xbase/CodePage.h"

namespace cds {

namespace {

using Values = std::vector<ds::FieldValue>;

// About how many rows a master has in a detail table (a household's members).
constexpr int kDetailRows = 16;

void copyDefs(ds::DataSet& from, ClientDataSet& to) {
  if (!from.Active()) from.Open();
  to.GetFieldDefs().Clear();
  for (int i = 0; i < from.FieldCount(); ++i) {
    const ds::Field& f = from.Fields(i);
    if (f.Kind() != ds::FieldKind::Data) continue;
    to.GetFieldDefs().Add(f.FieldName(), f.DataType(), f.Size());
  }
}

// The field of d named as the def at place i; nullptr when d has none. The
// defs are mostly d's own data fields in order: the field at that place is
// tried first, before a search by name.
ds::Field* fieldOf(ds::DataSet& d, const ds::FieldDefs& defs, int i) {
  const QString& name = defs[i].name;
  if (i < d.FieldCount()) {
    ds::Field& f = d.Fields(i);
    if (f.FieldName().compare(name, Qt::CaseInsensitive) == 0) return &f;
  }
  return d.FindField(name);
}

Values readRow(ds::DataSet& from, const ds::FieldDefs& defs) {
  Values v;
  v.reserve(static_cast<std::size_t>(defs.Count()));
  for (int i = 0; i < defs.Count(); ++i) {
    const ds::Field* f = fieldOf(from, defs, i);
    v.push_back(f ? f->Value() : from.FieldByName(defs[i].name).Value());
  }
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
  if (!d.Locate(keyFields, key, {})) recordChangedError();
}

// Whether the dataset stands on a row whose key fields hold the values
// already (as after posting that row): finding it again would only seek.
bool onKey(ds::DataSet& d, const QString& keyFields, const ds::FieldDefs& defs,
           const Values& values) {
  if (d.State() != ds::DataSetState::Browse || d.IsEmpty()) return false;
  for (const QString& name : keyFields.split(u';', Qt::SkipEmptyParts)) {
    const int at = defs.IndexOf(name);
    const ds::Field* f = d.FindField(name);
    if (at < 0 || f == nullptr || f->Value() != values[static_cast<std::size_t>(at)]) return false;
  }
  return true;
}

// Refuses to write over another user's change: a field the user changed
// must still hold, as stored now, what was fetched (or already the user's
// new value). Fields the user left alone may have changed: they are not
// written.
void checkUnchanged(const Values& stored, const Values& original, const Values& values) {
  for (std::size_t k = 0; k < values.size() && k < original.size() && k < stored.size(); ++k)
    if (values[k] != original[k] && stored[k] != original[k] && stored[k] != values[k])
      recordChangedError();
}

// Writes the values that differ from before (all of them when before is empty).
void writeRow(ds::DataSet& d, const ds::FieldDefs& defs, const Values& values,
              const Values& before) {
  for (int i = 0; i < defs.Count(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!before.empty() && before[k] == values[k]) continue;
    ds::Field* f = fieldOf(d, defs, i);
    if (f == nullptr || f->ReadOnly) continue;
    f->SetValue(values[k]);
  }
}

// The data fields of a dataset, as the rows of its table hold them.
ds::FieldDefs dataFieldDefs(ds::DataSet& d) {
  ds::FieldDefs defs;
  for (int f = 0; f < d.FieldCount(); ++f)
    if (d.Fields(f).Kind() == ds::FieldKind::Data)
      defs.Add(d.Fields(f).FieldName(), d.Fields(f).DataType());
  return defs;
}

// Lets a detail dataset show every row of its table for a while, not only
// the rows of its master's current row.
class MasterLinkOff {
 public:
  explicit MasterLinkOff(ds::DataSet& d) : source_(d.GetDataSource()) {
    if (source_ == nullptr) return;
    wasEnabled_ = source_->Enabled();
    source_->SetEnabled(false);
  }
  ~MasterLinkOff() {
    if (source_) source_->SetEnabled(wasEnabled_);
  }
  MasterLinkOff(const MasterLinkOff&) = delete;
  MasterLinkOff& operator=(const MasterLinkOff&) = delete;

 private:
  ds::DataSource* source_;
  bool wasEnabled_ = true;
};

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
  client.LoadRows(currentRows(client));
}

void DataSetProvider::FetchRows(ClientDataSet& client) {
  if (source_ == nullptr) ds::databaseError("Missing data provider or data packet");
  if (BeforeGetRecords) BeforeGetRecords(*this);
  client.LoadRows(currentRows(client));
}

ClientRows DataSetProvider::currentRows(ClientDataSet& client) {
  const auto& nested = client.NestedDataSets();
  ClientRows rows;
  if (!source_->IsEmpty()) {
    auto row = std::make_shared<ClientRow>();
    row->values = readRow(*source_, client.GetFieldDefs());
    row->original = row->values;
    row->details.resize(nested.size());
    for (std::size_t i = 0; i < nested.size() && i < details_.size(); ++i) {
      ds::DataSet& detail = *details_[i].dataSet;
      // The master's detail rows are one read.
      ds::ReadRunScope run(detail, true, kDetailRows);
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
  return rows;
}

bool DataSetProvider::LocateRecord(ds::DataSet& source, ClientDataSet& delta) {
  ClientRow* row = delta.CurrentRow();
  if (row == nullptr) return false;
  try {
    if (!onKey(source, keyFields_, delta.GetFieldDefs(), row->values))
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
      // A new master key goes to the detail rows stored under the old one,
      // or they would be left without their master.
      const bool keyChanged = row->status == UpdateStatus::Modified && !p_.details_.empty() &&
                              keyOf(defs, row->original) != keyOf(defs, row->values);
      std::vector<std::vector<Values>> stored;
      if (keyChanged) stored = storedDetails(defs, row->original);
      writeLevel(src, p_.keyFields_, defs, *row, row->values, row->original);
      if (keyChanged) carryKey(stored, defs, row->values);
      bool hasDetailChanges = false;
      for (auto& list : row->details)
        for (auto& d : list) hasDetailChanges |= d->status != UpdateStatus::Unmodified;
      if (!hasDetailChanges) continue;
      // The details follow the master: it stands on its row for them.
      if (!onKey(src, p_.keyFields_, defs, row->values))
        locateByKey(src, p_.keyFields_, defs, row->values);
      const Values masterKey = row->values;
      const auto& nested = client.NestedDataSets();
      for (std::size_t i = 0; i < row->details.size() && i < p_.details_.size(); ++i) {
        const Level& level = p_.details_[i];
        const ds::FieldDefs& ddefs = nested[i]->GetFieldDefs();
        // A detail row carries its master's key, also when the client left
        // the link fields blank.
        auto linked = [&](const Values& v) { return withMasterKey(v, ddefs, defs, masterKey); };
        // Deleted details first: a new row may take a deleted row's key.
        for (auto& d : row->details[i])
          if (d->status == UpdateStatus::Deleted)
            deleteRow(*level.dataSet, level.keyFields, ddefs, *d, linked(d->original), masterKey,
                      defs);
        for (auto& d : row->details[i])
          if (d->status != UpdateStatus::Deleted)
            writeLevel(*level.dataSet, level.keyFields, ddefs, *d, linked(d->values),
                       linked(d->original), &masterKey, &defs);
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

  void writeLevel(ds::DataSet& d, const QString& keys, const ds::FieldDefs& defs,
                  const ClientRow& row, const Values& values, const Values& original,
                  const Values* masterKey = nullptr, const ds::FieldDefs* masterDefs = nullptr) {
    auto toMaster = positionMaster(masterKey, masterDefs);
    if (row.status == UpdateStatus::Inserted) {
      before(d, row, UpdateKind::Insert);
      d.Append();
      writeRow(d, defs, values, {});
      d.Post();
      undo_.push_back([&d, keys, defs, values, toMaster] {
        toMaster();
        locateByKey(d, keys, defs, values);
        d.Delete();
      });
      after(d, row, UpdateKind::Insert);
    } else if (row.status == UpdateStatus::Modified) {
      before(d, row, UpdateKind::Modify);
      locateByKey(d, keys, defs, original);
      d.Edit();  // the record locked and read again: as stored now
      const Values stored = readRow(d, defs);
      checkUnchanged(stored, original, values);
      writeRow(d, defs, values, original);
      d.Post();
      undo_.push_back([&d, keys, defs, values, stored, toMaster] {
        toMaster();
        locateByKey(d, keys, defs, values);
        d.Edit();
        writeRow(d, defs, stored, values);
        d.Post();
      });
      after(d, row, UpdateKind::Modify);
    }
  }

  // The values of the master's key fields.
  Values keyOf(const ds::FieldDefs& defs, const Values& values) const {
    Values key;
    for (const QString& name : p_.keyFields_.split(u';', Qt::SkipEmptyParts))
      key.push_back(values[static_cast<std::size_t>(defs.IndexOf(name))]);
    return key;
  }

  // The detail's fields named like the master's key fields take the master's values.
  Values withMasterKey(Values v, const ds::FieldDefs& ddefs, const ds::FieldDefs& mdefs,
                       const Values& master) const {
    if (v.empty()) return v;  // a new row has no former values
    for (const QString& name : p_.keyFields_.split(u';', Qt::SkipEmptyParts)) {
      const int at = ddefs.IndexOf(name);
      if (at >= 0)
        v[static_cast<std::size_t>(at)] = master[static_cast<std::size_t>(mdefs.IndexOf(name))];
    }
    return v;
  }

  // The rows each detail table holds for the master row with this key.
  std::vector<std::vector<Values>> storedDetails(const ds::FieldDefs& defs, const Values& key) {
    locateByKey(*p_.source_, p_.keyFields_, defs, key);
    std::vector<std::vector<Values>> rows;
    for (const Level& level : p_.details_) {
      ds::DataSet& detail = *level.dataSet;
      const ds::FieldDefs ddefs = dataFieldDefs(detail);
      rows.emplace_back();
      for (detail.First(); !detail.Eof(); detail.Next())
        rows.back().push_back(readRow(detail, ddefs));
    }
    return rows;
  }

  // Moves the stored detail rows to the master's new key, each step undoable.
  void carryKey(const std::vector<std::vector<Values>>& stored, const ds::FieldDefs& defs,
                const Values& master) {
    for (std::size_t i = 0; i < stored.size(); ++i) {
      ds::DataSet& d = *p_.details_[i].dataSet;
      const ds::FieldDefs ddefs = dataFieldDefs(d);
      // With the link off the rows of every master show, so the master's
      // key fields are part of what finds a row.
      QString keys = p_.details_[i].keyFields;
      for (const QString& name : p_.keyFields_.split(u';', Qt::SkipEmptyParts))
        if (ddefs.IndexOf(name) >= 0 && !keys.split(u';').contains(name)) keys += u';' + name;
      MasterLinkOff all(d);
      for (const Values& old : stored[i]) {
        const Values moved = withMasterKey(old, ddefs, defs, master);
        locateByKey(d, keys, ddefs, old);
        d.Edit();
        writeRow(d, ddefs, moved, old);
        d.Post();
        undo_.push_back([&d, keys, ddefs, old, moved] {
          MasterLinkOff all(d);
          locateByKey(d, keys, ddefs, moved);
          d.Edit();
          writeRow(d, ddefs, old, moved);
          d.Post();
        });
      }
    }
  }

  void deleteRow(ds::DataSet& d, const QString& keys, const ds::FieldDefs& defs,
                 const ClientRow& row, const Values& original, const Values& masterKey,
                 const ds::FieldDefs& masterDefs) {
    before(d, row, UpdateKind::Delete);
    locateByKey(d, keys, defs, original);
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
      const ds::FieldDefs ddefs = dataFieldDefs(detail);
      while (!detail.IsEmpty()) {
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

std::vector<ds::DataSet*> DataSetProvider::InsertTargets(ClientDataSet& client) const {
  std::vector<ds::DataSet*> targets;
  const auto add = [&targets](ds::DataSet* d) {
    if (std::find(targets.begin(), targets.end(), d) == targets.end()) targets.push_back(d);
  };
  for (const auto& row : client.Rows()) {
    if (row->status == UpdateStatus::Deleted) continue;
    if (row->status == UpdateStatus::Inserted) add(source_);
    for (std::size_t i = 0; i < row->details.size() && i < details_.size(); ++i)
      for (const auto& d : row->details[i])
        if (d->status == UpdateStatus::Inserted) add(details_[i].dataSet);
  }
  return targets;
}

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
