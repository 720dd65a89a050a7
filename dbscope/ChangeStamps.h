#pragma once
// The change stamps of the tables that carry them: MOD_TIME (the local time
// "yyyymmddhh:mm:ss") and HAD_TRA (blanked when a record changes). Each is
// written only while its box is ticked and the table has the field; the
// boxes exclude each other.
//
// A delete stamps the record that was deleted, found by its physical number
// before the delete, never whichever record is current afterwards (with
// deleted records hidden that would be the next one).
#include <QString>

#include "ScopeTable.h"

namespace dbscope {

class ChangeStamps {
 public:
  // Hooks the insert, edit and delete events of the table.
  explicit ChangeStamps(ScopeTable& scope);

  bool HadTraOn() const { return hadTraOn_; }
  bool ModTimeOn() const { return modTimeOn_; }
  // Ticking one box unticks the other.
  void SetHadTraOn(bool value);
  void SetModTimeOn(bool value);
  // Whether the open table has the fields (recomputed at every open).
  bool HasHadTra() const { return hasHadTra_; }
  bool HasModTime() const { return hasModTime_; }
  void TableOpened();

  QString StampText() const;
  // Stamps the record with this physical number on the engine's handle,
  // under its record lock (after an undelete or a delete).
  void StampRecord(int recNo);
  // Clears the deletion mark of the current record and stamps it.
  void Undelete();
  // The same for the record with this physical number; the dataset is not
  // refreshed.
  void Recall(int recNo) { writeRecord(recNo, true); }

 private:
  bool hadTraActive() const { return hadTraOn_ && hasHadTra_; }
  bool modTimeActive() const { return modTimeOn_ && hasModTime_; }
  void writeRecord(int recNo, bool recall);

  ScopeTable& scope_;
  bool hadTraOn_ = false, modTimeOn_ = false;
  bool hasHadTra_ = false, hasModTime_ = false;
  int deleting_ = 0;  // the physical number of the record being deleted
};

}  // namespace dbscope
