#pragma once
// The common base of the table components: the link from a dataset to its
// connection, found by name in the database list, and its index
// definitions.
#include <QString>
#include <exception>
#include <functional>
#include <string>

#include "dataset/DataSet.h"
#include "dataset/IndexDef.h"

namespace data {

class TCB4Database;

class TCB4DataSet : public ds::DataSet {
 public:
  TCB4DataSet() = default;
  ~TCB4DataSet() override;

  QString DatabaseName() const;
  void SetDatabaseName(const QString& name);
  // The linked connection; links by name (or to the default connection)
  // first. "Unknown database name %s".
  TCB4Database& GetDatabase();
  TCB4Database* LinkedDatabase() const { return database_; }
  virtual void SetDatabase(TCB4Database* database);
  // Closes the dataset and lets go of its connection.
  void Unlink();

  ds::IndexDefs& IndexDefs() { return indexDefs_; }

  // OEM/ANSI translation of a text. On this platform both sides are the
  // same code page, so the text stays as it is.
  virtual std::string TranslateChars(const std::string& text, bool toOem);
  virtual void ResetCursor() {}

  // Where a dataset's exceptions go when the application has a handler.
  static std::function<void(const std::exception&)> ApplicationExceptionHandler;
  void InternalHandleException(const std::exception& e);

 protected:
  ds::IndexDefs indexDefs_;

 private:
  TCB4Database* database_ = nullptr;
  QString databaseName_;
};

}  // namespace data
