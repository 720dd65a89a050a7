#include "ChangeStamps.h"

#include "compat/Data4.h"
#include "compat/Field4.h"
#include "dataset/DatabaseError.h"

namespace dbscope {

namespace {
const QString kHadTra = QStringLiteral("HAD_TRA");
const QString kModTime = QStringLiteral("MOD_TIME");
}  // namespace

ChangeStamps::ChangeStamps(ScopeTable& scope) : scope_(scope) {
  data::TCB4Table& t = scope_.Table;
  t.AfterInsert = [this](ds::DataSet& d) {
    if (modTimeActive()) d.FieldByName(kModTime).SetAsString(StampText());
  };
  t.AfterEdit = [this](ds::DataSet& d) {
    if (hadTraActive()) d.FieldByName(kHadTra).SetAsString(QString());
    if (modTimeActive()) d.FieldByName(kModTime).SetAsString(StampText());
  };
  // Again just before the write: a copy or import that set every field of
  // the record from elsewhere does not carry the other record's stamps.
  t.BeforePost = [this](ds::DataSet& d) {
    if (hadTraActive() && d.State() == ds::DataSetState::Edit)
      d.FieldByName(kHadTra).SetAsString(QString());
    if (modTimeActive()) d.FieldByName(kModTime).SetAsString(StampText());
  };
  t.BeforeDelete = [this](ds::DataSet&) { deleting_ = scope_.PhysicalRecNo(); };
  t.AfterDelete = [this](ds::DataSet& d) {
    const int recNo = deleting_;
    deleting_ = 0;
    if (recNo < 1 || !(hadTraActive() || modTimeActive())) return;
    StampRecord(recNo);
    d.Refresh();
  };
}

void ChangeStamps::SetHadTraOn(bool value) {
  hadTraOn_ = value;
  if (value) modTimeOn_ = false;
}

void ChangeStamps::SetModTimeOn(bool value) {
  modTimeOn_ = value;
  if (value) hadTraOn_ = false;
}

void ChangeStamps::TableOpened() {
  hasHadTra_ = scope_.HasField(kHadTra);
  hasModTime_ = scope_.HasField(kModTime);
}

QString ChangeStamps::StampText() const {
  return scope_.Now().toString(QStringLiteral("yyyyMMddhh:mm:ss"));
}

void ChangeStamps::StampRecord(int recNo) {
  writeRecord(recNo, false);
}

void ChangeStamps::Undelete() {
  const int recNo = scope_.PhysicalRecNo();
  if (recNo < 1) return;
  writeRecord(recNo, true);
  scope_.Table.Refresh();
}

void ChangeStamps::writeRecord(int recNo, bool recall) {
  data::TCB4Table& t = scope_.Table;
  DATA4* d = t.Handle();
  const long back = d4eof(d) ? 0 : d4recNo(d);
  // The engine's attempts bound the wait for a lock another user holds.
  t.Check(d4lock(d, recNo));
  try {
    t.Check(d4go(d, recNo));
    if (recall) d4recall(d);
    if (hadTraActive()) f4assign(d4field(d, "HAD_TRA"), "");
    if (modTimeActive()) f4assign(d4field(d, "MOD_TIME"), StampText().toLatin1().constData());
    t.Check(d4write(d, recNo));
  } catch (...) {
    if (!t.HoldLocks) d4unlock(d);
    throw;
  }
  // A bulk change keeps its file lock to its end.
  if (!t.HoldLocks) t.Check(d4unlock(d));
  if (back > 0)
    d4go(d, back);
  else
    d4goEof(d);
}

}  // namespace dbscope
