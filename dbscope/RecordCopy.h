#pragma once
// Record contents moved within the tool: a record chosen as the copy source
// written over the current record, and a record as clipboard text (comma
// text of name=value items in field order) pasted into the current record of
// this or another table, in this or another instance: the fields whose names
// the table has take the values; the record is left in edit state for the
// user to post or cancel. Binary fields hold no text and are left out.
#include <QString>

#include "ScopeTable.h"

namespace dbscope {

class RecordCopy {
 public:
  explicit RecordCopy(ScopeTable& scope) : scope_(scope) {}

  // The current record becomes the copy source; false when there is none
  // (no source then).
  bool SetSource();
  bool HasSource() const { return !source_.empty(); }
  // When the table closes or another one opens.
  void ForgetSource() { source_.clear(); }
  // Every field of the current record takes the source's value; posted.
  void OverwriteCurrent();

  // The current record as clipboard text.
  QString RecordText() const;
  // The items of the text set into the current record (edit state).
  void Paste(const QString& text);

 private:
  ScopeTable& scope_;
  ds::Bookmark source_;
};

}  // namespace dbscope
