/*
 * Ties one CodeBase engine instance to a connected flag, a list of NAME=VALUE parameters and the
 * datasets that use it. SetConnected runs the Before event, the real work and the After event in
 * that order; connecting checks folders for a local engine and logs on to a server for a client
 * build. Failures leave as exceptions, with engine codes turned into text by CheckError. Settings
 * go through CheckInactive first, so they change only while neither the connection nor a linked
 * dataset is open.
 */
#include "data/TCB4Database.h"

#include <QDir>

#include "compat/Error4.h"
#include "compat/Util4.h"
#include "data/DatabaseList.h"
#include "data/TCB4DataSet.h"
#include "dataset/DatabaseError.h"

namespace data {

namespace {

std::string utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

// The first line with the name wins, in any case, and the value is all that follows the first
// equals sign: "PASSWORD=a=b" gives "a=b". A missing name and an empty value both give an empty
// string.
QString valueOf(const QStringList& lines, const QString& name) {
  for (const QString& line : lines) {
    const auto eq = line.indexOf(u'=');
    if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
  }
  return {};
}

// Rewrites the first matching line in place, the one valueOf would find, and appends a line only
// when there is none.
void setValueOf(QStringList& lines, const QString& name, const QString& value) {
  for (QString& line : lines) {
    const auto eq = line.indexOf(u'=');
    if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
      line = name + u'=' + value;
      return;
    }
  }
  lines.push_back(name + u'=' + value);
}

}  // namespace

std::function<bool(const QString&, QString&, QString&)> TCB4Database::LoginDialog;
bool TCB4Database::ClientServerMode = (u4switch() & u4switchClient) != 0;

TCB4Database::TCB4Database() : connector(code4connect) {
  handle_ = code4initP();
  if (handle_ == nullptr)
    ds::databaseError("An error occurred while attempting to initialize CodeBase");
  code4errExpr(handle_, 0);
  // Off, so that several table components can have the same file open on this one engine instance.
  code4singleOpen(handle_, 0);
  code4log(handle_, 0);
  code4logOpenOff(handle_);
  code4errOff(handle_, 1);
}

// The datasets must let go before code4initUndo, because their table handles belong to this engine
// instance. The disconnect events do not run here.
TCB4Database::~TCB4Database() {
  if (!databaseName_.isEmpty()) UnregisterDatabase(this);
  CloseDataSets();
  code4initUndo(handle_);
}

// Setting the present state again runs no event. An exception from a Before handler or from the
// work itself skips the After event.
void TCB4Database::SetConnected(bool value) {
  if (value == connected_) return;
  if (value) {
    if (BeforeConnect) BeforeConnect(*this);
    doConnect();
    if (AfterConnect) AfterConnect(*this);
  } else {
    if (BeforeDisconnect) BeforeDisconnect(*this);
    doDisconnect();
    if (AfterDisconnect) AfterDisconnect(*this);
  }
}

void TCB4Database::doConnect() {
  connected_ = false;
  if (!ClientServerMode) {
    // The index folder is most often the tables' own: looked at once.
    for (const QString& path : {tablePath_, indexPath_ == tablePath_ ? QString() : indexPath_})
      if (!path.isEmpty() && !QDir(path).exists())
        ds::databaseError(ds::formatMessage("Invalid database path %s", utf8(path).c_str()));
  } else {
    QString password;
    // The login works on a temporary list, so only the user name is written back to the
    // parameters; a password entered there is used for this connect and not stored.
    if (LoginPrompt) {
      QStringList list{QStringLiteral("USER NAME=") + ParamValue(QStringLiteral("USER NAME"))};
      login(list);
      password = valueOf(list, QStringLiteral("PASSWORD"));
      setValueOf(params_, QStringLiteral("USER NAME"), valueOf(list, QStringLiteral("USER NAME")));
    } else {
      password = ParamValue(QStringLiteral("PASSWORD"));
    }
    QString server = ParamValue(QStringLiteral("SERVER NAME"));
    if (server.isEmpty()) server = QStringLiteral("localhost");
    QString process = ParamValue(QStringLiteral("PROCESS ID"));
    if (process.isEmpty()) process = QStringLiteral("89519");
    const QString user = ParamValue(QStringLiteral("USER NAME"));
    const int rc = connector(handle_, utf8(server).c_str(), utf8(process).c_str(),
                             utf8(user).c_str(), utf8(password).c_str(), "S4SOCK.DLL");
    // r4connected is a nonzero code that still means success, so it must be kept from CheckError,
    // which raises on anything but 0.
    if (rc != 0 && rc != r4connected)
      CheckError(rc,
                 ds::formatMessage("Cannot connect to database '%s'", utf8(databaseName_).c_str()));
  }
  connected_ = true;
}

void TCB4Database::doDisconnect() {
  CloseDataSets();
  connected_ = false;
}

// An OnLogin handler replaces the dialog altogether. A cancelled dialog raises, which ends the
// connect before the engine is called.
void TCB4Database::login(QStringList& params) {
  if (OnLogin) {
    OnLogin(*this, params);
    return;
  }
  if (!LoginDialog) return;
  QString user = valueOf(params, QStringLiteral("USER NAME"));
  QString password;
  if (!LoginDialog(databaseName_, user, password))
    ds::databaseError(
        ds::formatMessage("Cannot connect to database '%s'", utf8(databaseName_).c_str()));
  setValueOf(params, QStringLiteral("USER NAME"), user);
  setValueOf(params, QStringLiteral("PASSWORD"), password);
}

void TCB4Database::CheckError(int code, const std::string& text) {
  if (code == 0) return;
  lastError_ = code;
  std::string message = text.empty() ? std::string() : text + "\r";
  message += ds::formatMessage("CodeBase Error: %s (%d)", error4text(handle_, code), code);
  ds::databaseError(message);
}

void TCB4Database::CheckInactive() {
  bool busy = connected_;
  for (const TCB4DataSet* d : dataSets_) busy = busy || d->Active();
  if (busy) ds::databaseError("Cannot perform this operation on an open database");
}

// The loop ends only because Unlink takes the dataset out of the list; an Unlink that left it
// there would repeat forever.
void TCB4Database::CloseDataSets() {
  while (!dataSets_.empty()) dataSets_.back()->Unlink();
}

void TCB4Database::AddDataSet(TCB4DataSet* d) {
  dataSets_.push_back(d);
}

void TCB4Database::RemoveDataSet(TCB4DataSet* d) {
  std::erase(dataSets_, d);
}

// The format is kept once known. An extension outside the list gives 0, which is asked for again
// at the next call.
int TCB4Database::IndexFormat() {
  if (indexFormat_ == 0) {
    const QString ext = QString::fromLatin1(code4indexExtension(handle_)).toLower();
    if (ext == u"cdx")
      indexFormat_ = 1;
    else if (ext == u"ntx" || ext == u"cgp")
      indexFormat_ = 2;
    else if (ext == u"mdx")
      indexFormat_ = 3;
  }
  return indexFormat_;
}

bool TCB4Database::InTransaction() const {
  return handle_ != nullptr && code4tranStatus(handle_) == r4active;
}

// Passing r4check reads the setting without changing it; LockDelay does the same.
int TCB4Database::LockAttempts() const {
  return code4lockAttempts(handle_, r4check);
}
void TCB4Database::SetLockAttempts(int value) {
  code4lockAttempts(handle_, value);
}
int TCB4Database::LockDelay() const {
  return code4lockDelay(handle_, r4check);
}
void TCB4Database::SetLockDelay(int value) {
  code4lockDelay(handle_, value);
}

void TCB4Database::SetTablePath(const QString& path) {
  CheckInactive();
  // No dataset is active at this point, so this only drops links; a dataset links again by name
  // when it next asks for its database.
  CloseDataSets();
  tablePath_ = path;
}

void TCB4Database::SetIndexPath(const QString& path) {
  CheckInactive();
  CloseDataSets();
  indexPath_ = path;
}

void TCB4Database::SetParams(const QStringList& params) {
  CheckInactive();
  params_ = params;
}

void TCB4Database::SetParamValue(const QString& name, const QString& value) {
  CheckInactive();
  setValueOf(params_, name, value);
}

QString TCB4Database::ParamValue(const QString& name) const {
  return valueOf(params_, name);
}

void TCB4Database::SetDatabaseName(const QString& value) {
  const QString name = value.trimmed();
  if (name.isEmpty())
    ds::databaseError(ds::formatMessage("Invalid database name '%s'", utf8(value).c_str()));
  // A change of case alone needs no new registration. Registering comes before the assignment, so
  // a refused name leaves the old one in place.
  if (name.compare(databaseName_, Qt::CaseInsensitive) != 0) RegisterDatabase(this, name);
  databaseName_ = name;
  // Walks a copy, so a dataset that adds or removes itself meanwhile cannot upset the loop.
  for (TCB4DataSet* d : std::vector<TCB4DataSet*>(dataSets_)) d->SetDatabaseName(name);
}

void TCB4Database::SetName(const QString& name, bool loading) {
  // Must be decided before name_ changes, as the old names are compared.
  const bool follow = !loading && name_ == databaseName_;
  name_ = name;
  if (!follow) return;
  for (int counter = 0;; ++counter) {
    try {
      // Tries "Db", then "Db1", "Db2" and so on until one is accepted; a failure at suffix 10001
      // goes to the caller. After a suffix the two names differ, so later renames no longer carry
      // the database name along.
      SetDatabaseName(counter == 0 ? name : name + QString::number(counter));
      return;
    } catch (const ds::DatabaseError&) {
      if (counter > 10000) throw;
    }
  }
}

}  // namespace data
