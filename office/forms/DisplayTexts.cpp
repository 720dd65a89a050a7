/*
 * Builds display functions that own their list of names, so they can outlive the caller's.
 */
#include "forms/DisplayTexts.h"

namespace forms {

GetText DisplayOf(std::vector<std::pair<QString, QString>> names, QString otherwise) {
  return [names = std::move(names), otherwise](const ds::Field& f, bool display) {
    const QString code = f.AsString().trimmed();
    if (!display) return code;
    for (const auto& [c, name] : names)
      if (code == c) return name;
    // Null means no substitute was given; an empty text that is not null would be shown.
    return otherwise.isNull() ? code : otherwise;
  };
}

GetText SexDisplay() {
  return DisplayOf(
      {{QStringLiteral("1"), QStringLiteral("男")}, {QStringLiteral("2"), QStringLiteral("女")}});
}

}  // namespace forms
