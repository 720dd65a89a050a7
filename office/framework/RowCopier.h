#pragma once
// Copies rows of one dataset into another by field name. The fields are
// matched once, when the copier is made: every data field of the target
// that the source has too. Each row then goes over by position, its values
// converted as the copies have always converted them (dates as dates,
// numbers as numbers, all else as text) but straight from one field's
// native value to the other's: text in the same code page goes over as its
// bytes, text into a wide field is decoded once, numbers and dates keep
// their values. A pair of kinds without such a way (text into a number, a
// number into text ...) goes through the target field's setters as before.
// Text of a table's character field is taken from the record's bytes.
#include <functional>
#include <vector>

#include "data/TCB4Table.h"
#include "dataset/DataSet.h"

namespace framework {

class RowCopier {
 public:
  RowCopier(ds::DataSet& source, ds::DataSet& target);

  // Appends and posts a row of target holding source's current row. A row
  // that cannot be posted is cancelled and its error raised.
  void AppendRow();

  // Whether every matched field goes over without the target's setters.
  bool Direct() const;
  // The target's row from source's current row, by the place of each data
  // field (FieldNo - 1); fields the source has not are left as they are.
  // Only when Direct().
  void FillValues(std::vector<ds::FieldValue>& values) const;
  // Appends and posts a row of target holding values FillValues gave, as
  // AppendRow does.
  void AppendValues(const std::vector<ds::FieldValue>& values);

 private:
  enum class Way { Text, Number, Date, Setter };
  struct Pair {
    const ds::Field* from;
    ds::Field* to;
    Way way;
    int offset = -1, width = 0;  // a table's character field: its place in the record
  };

  static std::size_t place(const Pair& pair) {
    return static_cast<std::size_t>(pair.to->FieldNo() - 1);
  }
  void appendWith(const std::function<void(const Pair&)>& set);
  // The source's current record when it is a table's, else nullptr.
  const char* sourceImage() const;
  // Pair's value of the source's row, as the target is to hold it, into out.
  void convert(const Pair& pair, const char* image, ds::FieldValue& out) const;
  ds::FieldValue converted(const Pair& pair) const;
  static void setThroughField(const Pair& pair);

  data::TCB4Table* table_;
  ds::DataSet& target_;
  xb::CodePageId fromPage_, toPage_;
  std::vector<Pair> pairs_;
};

}  // namespace framework
