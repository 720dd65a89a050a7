/*
 * Turns a tag's key expression into lists of table fields. AnalyseTagExpression strips blanks, may
 * split the key at plus signs, and has matchOne test each part against the fields. One part that
 * fits no field makes the whole key an expression index, so a result never mixes fields with raw
 * expression text. DescendingFieldsOf then combines that result with the tag's own direction.
 */
#include "data/TagExpressionAnalysis.h"

#include <QStringList>

namespace data {

namespace {

// The field view points at the table's own name, not into the expression, so the result keeps the
// table's spelling whatever case the key uses.
struct Match {
  std::string_view field;
  bool descending = false;
  bool caseInsensitive = false;
};

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// `upperText` (upper case already) against a field name in any case.
bool sameName(std::string_view upperText, std::string_view name) {
  if (upperText.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperText[i]) return false;
  }
  return true;
}

// What `text` holds between `head` and `tail`, when it is so wrapped.
std::string_view inside(std::string_view text, std::string_view head, std::string_view tail) {
  // The length test keeps head and tail from overlapping and the subtraction below from wrapping;
  // the empty view returned otherwise equals no named field.
  if (text.size() < head.size() + tail.size() || !text.starts_with(head) || !text.ends_with(tail))
    return {};
  return text.substr(head.size(), text.size() - head.size() - tail.size());
}

// "NAME,w,d" (or "NAME,w" without decimals) of a numeric field.
bool numberShape(std::string_view args, const TagField& f) {
  if (args.size() <= f.name.size() || !sameName(args.substr(0, f.name.size()), f.name))
    return false;
  const std::string_view rest = args.substr(f.name.size());
  const std::string w = "," + std::to_string(f.width);
  // For AMT of width 8 with 2 decimals only AMT,8,2 fits; with 0 decimals both AMT,8,0 and AMT,8
  // do.
  if (rest == w + "," + std::to_string(f.decimals)) return true;
  return f.decimals == 0 && rest == w;
}

// The text is taken apart once; each field is then only compared by name.
bool matchOne(std::string_view text, const std::vector<TagField>& fields, bool whole,
              bool recognize, Match& out) {
  const std::string t = upper(text);
  const std::string_view ascend = inside(t, "ASCEND(", ")");
  const std::string_view descend = inside(t, "DESCEND(", ")");
  const std::string_view upperOf = inside(t, "UPPER(", ")");
  const std::string_view dtos = inside(t, "DTOS(", ")");
  const std::string_view str = inside(t, "STR(", ")");
  const std::string_view iif = inside(t, "IIF(", ",'T','F')");
  const std::string_view upperStr = inside(t, "UPPER(STR(", "))");
  for (const TagField& f : fields) {
    // Set before the tests, so a match at any of them returns this field with its flags cleared.
    out = Match{f.name};
    // A bare name that is the whole key fits a field of any type; as one part of a sum it is
    // accepted only by the C and W cases below.
    if (whole && sameName(t, f.name)) return true;
    if (!recognize) continue;
    if (sameName(ascend, f.name)) return true;
    if (sameName(descend, f.name)) {
      out.descending = true;
      return true;
    }
    switch (f.type) {
      case 'C':
        if (sameName(t, f.name)) return true;
        if (sameName(upperOf, f.name)) {
          out.caseInsensitive = true;
          return true;
        }
        break;
      case 'D':
        if (sameName(dtos, f.name)) return true;
        break;
      case 'F':
      case 'N':
        if (numberShape(str, f)) return true;
        break;
      case 'L':
        if (sameName(iif, f.name)) return true;
        break;
      case 'W':
        if (sameName(t, f.name) || sameName(str, f.name)) return true;
        if (sameName(upperStr, f.name)) {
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
  std::vector<std::string_view> parts;
  const bool split = recognize && stripped.find('+') != std::string::npos;
  if (split) {
    // The parts are views into stripped, which must stay unchanged until the matching loop ends.
    // In FLO_NO+SEQ_NO the plus is at 6, so the second part starts at 7; a trailing plus leaves an
    // empty part, which makes the key an expression.
    const std::string_view all = stripped;
    std::size_t from = 0;
    for (;;) {
      const std::size_t plus = all.find('+', from);
      parts.push_back(all.substr(from, plus == std::string::npos ? plus : plus - from));
      if (plus == std::string::npos) break;
      from = plus + 1;
    }
  } else {
    parts.push_back(stripped);
  }
  QStringList keys, descending, caseInsensitive;
  TagAnalysis result;
  for (const std::string_view part : parts) {
    Match m;
    if (!matchOne(part, fields, !split, recognize, m)) {
      // An earlier part may have set caseInsensitive, so the options start afresh; the descending
      // and case-insensitive lists are joined only after the loop and are still empty here. The
      // expression goes back with its blanks.
      result.options = ds::IndexOptions{};
      result.options.expression = true;
      result.fields = QString::fromStdString(expression);
      return result;
    }
    const QString name = QString::fromUtf8(m.field.data(), static_cast<qsizetype>(m.field.size()));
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
  // Two reversals cancel: a descending tag on DESCEND(A)+B gives B alone, and the result is empty
  // when every field is wrapped.
  QStringList out;
  for (const QString& f : analysis.fields.split(u';'))
    if (!wrapped.contains(f)) out << f;
  return out.join(u';');
}

}  // namespace data
