#pragma once
// The memo stream of the table component: reads a memo's text from the
// engine on first use and keeps changes in the row's memo cache until the
// row is posted.
#include "data/TCB4TableTypes.h"
#include "dataset/BlobStream.h"
#include "dataset/DataSetTypes.h"
#include "dataset/Field.h"

namespace data {

class TCB4Table;

class TCB4BlobStream : public ds::BlobStream {
 public:
  TCB4BlobStream(TCB4Table& table, ds::Field& field, ds::BlobStreamMode mode);
  ~TCB4BlobStream() override;

  long Read(char* buffer, long count) override;
  long Write(const char* buffer, long count) override;
  long Seek(long offset, Origin origin) override;
  void Truncate();

 private:
  void refresh();
  void store();
  void loadBlob();
  long getBlobSize();

  BlobEntry entry_;
  CB4Row* row_ = nullptr;
  TCB4Table& table_;
  ds::Field& field_;
  int fieldNo_;
  ds::BlobStreamMode mode_;
  bool modified_ = false;
  bool opened_ = false;
  long position_ = 0;
};

}  // namespace data
