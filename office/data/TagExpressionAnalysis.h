#pragma once
// How a tag's xBase key expression is read as a list of the table's fields:
// FLO_NO+SEQ_NO gives FLO_NO;SEQ_NO, UPPER(NAME) a case-insensitive NAME,
// DTOS(DAY) the date field DAY, DESCEND(X) a descending X. A key that does
// not read so is an expression index.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/IndexDef.h"

namespace data {

// The name is the table's own, which outlives the analysis.
struct TagField {
  std::string_view name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

struct TagAnalysis {
  ds::IndexOptions options;
  QString fields;         // ";"-separated, or the expression as given
  QString descFields;     // the fields wrapped in DESCEND()
  QString caseInsFields;  // the fields wrapped in UPPER()
};

// recognize: the table's toRecognizeTagExpressions option; without it only
// a key of one bare field name is read as a field.
TagAnalysis AnalyseTagExpression(const std::string& expression, const std::vector<TagField>& fields,
                                 bool recognize);

// The descending fields of a tag: for a descending tag, the key fields not
// wrapped in DESCEND() (all of them when none is).
QString DescendingFieldsOf(const TagAnalysis& analysis, bool descendingTag);

}  // namespace data
