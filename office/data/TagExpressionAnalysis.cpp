#include "data/TagExpressionAnalysis.h"

#include <QStringList>

namespace data {

namespace {

struct Match {
  std::string field;
  bool descending = false;
  bool caseInsensitive = false;
};

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool matchOne(const std::string& text, const std::vector<TagField>& fields, bool whole,
              bool recognize, Match& out) {
  const std::string t = upper(text);
  for (const TagField& f : fields) {
    const std::string name = upper(f.name);
    out = Match{f.name};
    if (whole && t == name) return true;
    if (!recognize) continue;
    if (t == "ASCEND(" + name + ")") return true;
    if (t == "DESCEND(" + name + ")") {
      out.descending = true;
      return true;
    }
    const std::string w = std::to_string(f.width), d = std::to_string(f.decimals);
    switch (f.type) {
      case 'C':
        if (t == name) return true;
        if (t == "UPPER(" + name + ")") {
          out.caseInsensitive = true;
          return true;
        }
        break;
      case 'D':
        if (t == "DTOS(" + name + ")") return true;
        break;
      case 'F':
      case 'N':
        if (t == "STR(" + name + "," + w + "," + d + ")") return true;
        if (f.decimals == 0 && t == "STR(" + name + "," + w + ")") return true;
        break;
      case 'L':
        if (t == "IIF(" + name + ",'T','F')") return true;
        break;
      case 'W':
        if (t == name || t == "STR(" + name + ")") return true;
        if (t == "UPPER(STR(" + name + "))") {
          out.caseInsensitive = true;
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

TagAnalysis AnalyseTagExpression(const std::string& expression, const std::vector<TagField>& fields,
                                 bool recognize) {
  std::string stripped;
  for (char c : expression)
    if (static_cast<unsigned char>(c) < 1 || static_cast<unsigned char>(c) > 32)
      stripped.push_back(c);
  std::vector<std::string> parts;
  const bool split = recognize && stripped.find('+') != std::string::npos;
  if (split) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t plus = stripped.find('+', from);
      parts.push_back(stripped.substr(from, plus == std::string::npos ? plus : plus - from));
      if (plus == std::string::npos) break;
      from = plus + 1;
    }
  } else {
    parts.push_back(stripped);
  }
  QStringList keys, descending, caseInsensitive;
  TagAnalysis result;
  for (const std::string& part : parts) {
    Match m;
    if (!matchOne(part, fields, !split, recognize, m)) {
      result.options = ds::IndexOptions{};
      result.options.expression = true;
      result.fields = QString::fromStdString(expression);
      return result;
    }
    const QString name = QString::fromStdString(m.field);
    keys << name;
    if (m.descending) descending << name;
    if (m.caseInsensitive) {
      caseInsensitive << name;
      result.options.caseInsensitive = true;
    }
  }
  result.fields = keys.join(u';');
  result.descFields = descending.join(u';');
  result.caseInsFields = caseInsensitive.join(u';');
  return result;
}

QString DescendingFieldsOf(const TagAnalysis& analysis, bool descendingTag) {
  if (!descendingTag || analysis.options.expression) return analysis.descFields;
  if (analysis.descFields.isEmpty()) return analysis.fields;
  const QStringList wrapped = analysis.descFields.split(u';');
  QStringList out;
  for (const QString& f : analysis.fields.split(u';'))
    if (!wrapped.contains(f)) out << f;
  return out.join(u';');
}

}  // namespace data
