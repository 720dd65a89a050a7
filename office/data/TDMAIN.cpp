// The data module: start-up reading of SYS_MAST and the counters.
#include "data/TDMAIN.h"

#include "compat/Codes4.h"
#include "compat/Data4.h"
#include "compat/Field4.h"
#include "dataset/DatabaseError.h"
#include "xbase/CodePage.h"

namespace data {

namespace {

constexpr int kLocked = 50;  // the engine's "locked by another user"
constexpr int kLargestSeqNo = 99999;

QString text(TCB4Table& t, const char* field) {
  return t.FieldByName(QString::fromLatin1(field)).AsString().trimmed();
}

}  // namespace

QString dataDirFrom(const QStringList& arguments, const QString& currentDir) {
  QString dir = arguments.isEmpty() ? currentDir : arguments.front();
  while (dir.size() > 1 && (dir.endsWith(u'\\') || dir.endsWith(u'/'))) dir.chop(1);
  return dir;
}

TDMAIN::TDMAIN(const QStringList& arguments, const QString& currentDir) {
  CB4Database1.SetDatabaseName(QStringLiteral("CB4Database1"));
  code4compatibility(CB4Database1.Handle(), 30);
  DataDir = dataDirFrom(arguments, currentDir);
  CB4Database1.Close();
  CB4Database1.SetTablePath(DataDir);
  CB4Database1.SetIndexPath(DataDir);
  code4log(CB4Database1.Handle(), 0);
  // One engine try per lock: the waiting is ours, bounded and cancellable.
  CB4Database1.SetLockAttempts(1);
  const TCB4TableOptions options =
      toUseProductionIndex | toRecognizeTagExpressions | toInvalidDatesAsNull;
  for (auto [t, name, tag] : {std::tuple{&cb4SYS_MAST, "sys_mast.dbf", "SYS_MAST"},
                              std::tuple{&cb4AUT_MAST, "AUT_MAST.dbf", "AUT_MAST"}}) {
    t->SetDatabaseName(CB4Database1.DatabaseName());
    t->SetTableName(QString::fromLatin1(name));
    t->SetOptions(options);
    t->SetIndexName(QString::fromLatin1(tag));
  }
  readParameters();
}

TDMAIN::~TDMAIN() {
  cb4AUT_MAST.Close();
  cb4SYS_MAST.Close();
}

void TDMAIN::readParameters() {
  cb4SYS_MAST.Open();
  if (cb4SYS_MAST.FindKey({QStringLiteral("001")})) {
    CusStr = text(cb4SYS_MAST, "CUS_STR");
    ElsVer = text(cb4SYS_MAST, "ELS_VER");
    PriVer = text(cb4SYS_MAST, "PRI_VER");
  }
  cb4SYS_MAST.Close();
}

// The key of the counter row in the AUT_MAST tag (AUT_NO+AUT_DAY).
std::string TDMAIN::counterKey(const QString& name, const QString& day) {
  std::string key;
  for (auto [field, value] : {std::pair{"AUT_NO", &name}, std::pair{"AUT_DAY", &day}}) {
    std::string bytes = xb::codepage::fromUtf16(value->toStdU16String(), cb4AUT_MAST.CodePage);
    bytes.resize(f4len(d4field(cb4AUT_MAST.Handle(), field)), ' ');
    key += bytes;
  }
  return key;
}

bool TDMAIN::appendCounter(const QString& name, const QString& day) {
  // Append lets go of the table's locks, so the append lock is taken after
  // it, and the row is looked for again under that lock before it is posted:
  // another program may have added it since the first look.
  cb4AUT_MAST.Append();
  DATA4* h = cb4AUT_MAST.Handle();
  try {
    cb4AUT_MAST.FieldByName(QStringLiteral("AUT_NO")).SetAsString(name);
    cb4AUT_MAST.FieldByName(QStringLiteral("AUT_DAY")).SetAsString(day);
    cb4AUT_MAST.FieldByName(QStringLiteral("SEQ_NO")).SetAsInteger(1);
    cb4AUT_MAST.Check(d4lockAppend(h));
    const std::string key = counterKey(name, day);
    if (d4seekN(h, key.data(), static_cast<short>(key.size())) == 0) {
      cb4AUT_MAST.Cancel();  // lets go of the lock too
      return false;
    }
    if (beforeCounterAppend) beforeCounterAppend();
    cb4AUT_MAST.Post();  // appends and lets go of the lock
  } catch (...) {
    if (cb4AUT_MAST.State() != ds::DataSetState::Browse) cb4AUT_MAST.Cancel();
    d4unlock(h);
    throw;
  }
  return true;
}

int TDMAIN::NextSeqNo(const QString& name, const QString& day) {
  if (!cb4AUT_MAST.Active()) cb4AUT_MAST.Open();
  cb4AUT_MAST.SetIndexName(QStringLiteral("AUT_MAST"));
  const QVariant key = QVariantList{name, day};
  const QString keys = QStringLiteral("AUT_NO;AUT_DAY");
  const auto locked = [this](const ds::DatabaseError&) {
    return cb4AUT_MAST.LastError() == kLocked;
  };
  return RetryWhileLocked(lockWait, locked, [&] {
    if (!cb4AUT_MAST.Locate(keys, key, {})) {
      if (appendCounter(name, day)) return 1;
      if (!cb4AUT_MAST.Locate(keys, key, {}))
        ds::databaseError(ds::formatMessage("Counter %s %s cannot be found",
                                            name.toUtf8().constData(), day.toUtf8().constData()));
    }
    cb4AUT_MAST.Edit();  // locks the row and reads it again
    int n = 1;
    try {
      n = cb4AUT_MAST.FieldByName(QStringLiteral("SEQ_NO")).AsInteger() + 1;
    } catch (const ds::DatabaseError&) {
      n = 1;
    }
    try {
      // SEQ_NO holds five digits: a full counter must not wrap or be cut.
      if (n > kLargestSeqNo)
        ds::databaseError(ds::formatMessage("Counter %s %s is full", name.toUtf8().constData(),
                                            day.toUtf8().constData()));
      cb4AUT_MAST.FieldByName(QStringLiteral("SEQ_NO")).SetAsInteger(n);
      cb4AUT_MAST.Post();
    } catch (...) {
      cb4AUT_MAST.Cancel();
      throw;
    }
    return n;
  });
}

}  // namespace data
