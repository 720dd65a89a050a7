/*
 * Ties a dataset to its connection. A name is merely stored until GetDatabase needs the
 * connection, looks it up or takes the default one, and links it. SetDatabase keeps database_ and
 * the connection's own list of datasets in step.
 */
#include "data/TCB4DataSet.h"

#include "data/DatabaseList.h"
#include "data/TCB4Database.h"
#include "dataset/DatabaseError.h"

namespace data {

std::function<void(const std::exception&)> TCB4DataSet::ApplicationExceptionHandler;

TCB4DataSet::~TCB4DataSet() {
  if (database_) database_->RemoveDataSet(this);
}

QString TCB4DataSet::DatabaseName() const {
  // Once linked, the connection's present name counts, not the one stored here.
  return database_ ? database_->DatabaseName() : databaseName_;
}

void TCB4DataSet::SetDatabaseName(const QString& name) {
  if (database_ && name.compare(database_->DatabaseName(), Qt::CaseInsensitive) != 0) {
    // Checked before the link or the stored name changes; a name differing only in case keeps the
    // link.
    CheckInactive();
    SetDatabase(nullptr);
  }
  databaseName_ = name;
}

TCB4Database& TCB4DataSet::GetDatabase() {
  if (database_) return *database_;
  if (!databaseName_.isEmpty()) {
    TCB4Database* found = FindDatabase(databaseName_);
    if (found == nullptr)
      ds::databaseError(
          ds::formatMessage("Unknown database name %s", databaseName_.toUtf8().constData()));
    SetDatabase(found);
  } else {
    SetDatabase(&DefaultDatabase());
  }
  return *database_;
}

void TCB4DataSet::SetDatabase(TCB4Database* database) {
  if (database == database_) return;
  if (database_) database_->RemoveDataSet(this);
  database_ = database;
  if (database_) database_->AddDataSet(this);
}

void TCB4DataSet::Unlink() {
  // Closed first, because SetDatabase itself does not check whether the dataset is still open.
  Close();
  if (database_) SetDatabase(nullptr);
}

std::string TCB4DataSet::TranslateChars(const std::string& text, bool) {
  return text;
}

void TCB4DataSet::InternalHandleException(const std::exception& e) {
  if (ApplicationExceptionHandler) ApplicationExceptionHandler(e);
}

}  // namespace data
