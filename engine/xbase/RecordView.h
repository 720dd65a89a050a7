#pragma once
#include <cstdint>
#include <string_view>

#include "xbase/RecordSource.h"

namespace xb {

class Table;

// A record image of a table seen as a RecordSource: what an index needs to
// evaluate keys of a record that is not (or no longer) in the table's
// buffer. Holds no copy: the image must outlive the view. Memo fields are
// read from the table's memo file by the pointer in the image.
class RecordView : public RecordSource {
 public:
  RecordView(const Table& table, std::string_view image, std::uint32_t recno)
      : table_(table), image_(image), recno_(recno) {}

  int fieldCount() const override;
  int fieldIndex(std::string_view name) const override;
  const FieldInfo& fieldInfo(int index) const override;
  Value fieldValue(int index) const override;
  std::uint32_t recordNumber() const override { return recno_; }
  bool deleted() const override { return !image_.empty() && image_[0] == '*'; }
  CodePageId codePage() const override;

  std::string_view image() const override { return image_; }

 private:
  const Table& table_;
  std::string_view image_;
  std::uint32_t recno_;
};

}  // namespace xb
