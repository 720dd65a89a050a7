#include "framework/ResultRows.h"

#include "dataset/DataSet.h"
#include "dataset/ScopeExit.h"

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

void ForEachResultRow(ds::DataSet& result, const std::function<void()>& visit) {
  const ds::Bookmark at = result.GetBookmark();
  result.DisableControls();
  ds::ScopeExit restore([&] {
    if (!at.empty() && result.BookmarkValid(at)) result.GotoBookmark(at);
    result.EnableControls();
  });
  for (result.First(); !result.Eof(); result.Next()) visit();
}

}  // namespace framework
