#pragma once

#include <QFont>
#include <QString>

#include "report/DisplayList.h"

namespace rpt {

// The faces installed here for the Windows fonts the printouts name.
inline const QString kKaiFamily = QStringLiteral("AR PL UKai TW");
inline const QString kMingFamily = QStringLiteral("AR PL UMing TW");
inline const QString kSimplifiedMingFamily = QStringLiteral("AR PL UMing CN");

struct FontFace {
  QString family;
  bool vertical = false;
};

// "@標楷體" -> Kai, vertical; "新細明體" -> Ming. A name we do not know is
// kept, for the font database to match.
FontFace ResolveFace(const QString& windowsName);

// The font that draws a text style. Hinting is off so that widths grow in
// proportion with the resolution: what is measured in millimetres is what
// every device prints.
QFont MakeFont(const TextStyle& style);

// Lets widgets that name the Windows faces find the Debian ones. Called
// once at program start.
void InstallFontSubstitutions();

}  // namespace rpt
