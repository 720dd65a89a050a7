#include "framework/ResultRows.h"

#include "dataset/DataSet.h"

namespace framework {

void AppendMatchingRow(ds::DataSet& source, ds::DataSet& result) {
  result.Append();
  try {
    for (int i = 0; i < result.FieldCount(); ++i) {
      ds::Field& to = result.Fields(i);
      const ds::Field* from = source.FindField(to.FieldName());
      if (to.Kind() != ds::FieldKind::Data || from == nullptr ||
          from->Kind() != ds::FieldKind::Data)
        continue;
      if (from->DataType() == ds::FieldType::Date || from->DataType() == ds::FieldType::DateTime)
        to.SetAsDateTime(from->AsDateTime());
      else if (ds::isNumberType(from->DataType()))
        to.SetAsFloat(from->AsFloat());
      else
        to.SetAsString(from->AsString());
    }
    result.Post();
  } catch (...) {
    result.Cancel();
    throw;
  }
}

}  // namespace framework
