// Locate over the rows in memory: a walk from the first row, comparing the
// fields' texts as the user typed them.
#include <QStringList>

#include "clientdataset/ClientDataSet.h"

namespace cds {

// Leaves the cursor on the first row whose fields all match, or tries to put it back where it was.
// Texts are trimmed on both sides; several fields need a list with one value each, or the answer
// is false.
bool ClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues,
                           ds::LocateOptions options) {
  CheckBrowseMode();
  const std::vector<ds::Field*> fields = GetFieldList(keyFields);
  QVariantList wanted = fields.size() == 1 ? QVariantList{keyValues} : keyValues.toList();
  if (wanted.size() != static_cast<int>(fields.size())) return false;
  const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  auto matches = [&] {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const QString have = fields[i]->AsString().trimmed();
      const QString want = wanted[static_cast<int>(i)].toString().trimmed();
      const bool same =
          options.partialKey ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
      if (!same) return false;
    }
    return true;
  };
  const ds::Bookmark start = GetBookmark();
  DisableControls();
  bool found = false;
  // The step calls Next() only while nothing is found, so the cursor stays on the match.
  for (First(); !Eof() && !found; found || (Next(), true)) found = matches();
  // The old place may no longer be valid, so it is tested before going back.
  if (!found && BookmarkValid(start)) GotoBookmark(start);
  EnableControls();
  return found;
}

}  // namespace cds
