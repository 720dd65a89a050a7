#pragma once
// The connection of the dataset layer: one engine instance, the folders of
// the table and index files, and the name under which table components find
// it in the process-wide database list.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "compat/Code4.h"

namespace data {

class TCB4DataSet;

class TCB4Database {
 public:
  using Event = std::function<void(TCB4Database&)>;
  // Fills "USER NAME" and "PASSWORD" of the list (NAME=VALUE lines).
  using LoginEvent = std::function<void(TCB4Database&, QStringList&)>;
  // The engine's connect call, replaceable so that tests see its arguments.
  using Connector =
      std::function<int(CODE4*, const char* server, const char* processId, const char* user,
                        const char* password, const char* protocol)>;

  TCB4Database();  // "An error occurred while attempting to initialize CodeBase"
  ~TCB4Database();
  TCB4Database(const TCB4Database&) = delete;
  TCB4Database& operator=(const TCB4Database&) = delete;

  CODE4* Handle() const { return handle_; }

  bool Connected() const { return connected_; }
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  const QString& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const QString& name);
  // The component name; a connection whose name is its database name
  // keeps them equal (loading from a form keeps the stored database name).
  const QString& Name() const { return name_; }
  void SetName(const QString& name, bool loading = false);

  const QString& TablePath() const { return tablePath_; }
  void SetTablePath(const QString& path);
  const QString& IndexPath() const { return indexPath_; }
  void SetIndexPath(const QString& path);
  const QStringList& Params() const { return params_; }
  void SetParams(const QStringList& params);
  void SetParamValue(const QString& name, const QString& value);
  QString ParamValue(const QString& name) const;

  int LockAttempts() const;
  void SetLockAttempts(int value);
  int LockDelay() const;
  void SetLockDelay(int value);

  bool LoginPrompt = true;
  LoginEvent OnLogin;
  Event BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
  Connector connector;

  int LastError() const { return lastError_; }
  void CheckError(int code, const std::string& text);  // "CodeBase Error: %s (%d)"
  void CheckInactive();  // "Cannot perform this operation on an open database"
  void CloseDataSets();
  int IndexFormat();
  bool InTransaction() const;

  // Table components link themselves.
  void AddDataSet(TCB4DataSet* d);
  void RemoveDataSet(TCB4DataSet* d);
  const std::vector<TCB4DataSet*>& DataSets() const { return dataSets_; }

  // The login dialog of the platform, when there is one: fills user and
  // password for the named database; false when the user cancels.
  static std::function<bool(const QString& databaseName, QString& user, QString& password)>
      LoginDialog;
  // True when the engine library is a client build (bit 8 of its switches).
  static bool ClientServerMode;

 private:
  void doConnect();
  void doDisconnect();
  void login(QStringList& params);

  CODE4* handle_ = nullptr;
  bool connected_ = false;
  QString databaseName_;
  QString name_;
  int indexFormat_ = 0;
  QString indexPath_;
  QStringList params_;
  int lastError_ = 0;
  QString tablePath_;
  std::vector<TCB4DataSet*> dataSets_;
};

}  // namespace data
