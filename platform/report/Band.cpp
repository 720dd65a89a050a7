/*
 * Appends elements to a band and looks them up by name.
 */
#include "report/Band.h"

#include <utility>

#include "report/ReportError.h"

namespace rpt {

Element& Band::Add(Element element) {
  elements.push_back(std::move(element));
  return elements.back();
}

Element& Band::Find(const QString& elementName) {
  // The first match wins, so a later element of the same name is never found.
  for (Element& e : elements)
    if (e.name == elementName) return e;
  throw ReportError(QStringLiteral("報表元件不存在：%1.%2").arg(name, elementName).toStdString());
}

}  // namespace rpt
