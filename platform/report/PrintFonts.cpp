/*
 * Maps the Windows face names that layouts carry to installed families, and builds the font a text
 * style is drawn with. One table serves both ResolveFace and InstallFontSubstitutions, so a face
 * added to it reaches report text and widgets alike.
 */
#include "report/PrintFonts.h"

#include <QStringList>
#include <array>
#include <utility>

namespace rpt {

namespace {

struct FaceName {
  const char* windowsName;
  // An address, fixed before the string itself is constructed, so the table does not depend on
  // initialisation order.
  const QString* family;
};

const std::array<FaceName, 11> kFaces{{
    {"標楷體", &kKaiFamily},
    {"DFKai-SB", &kKaiFamily},
    {"BiauKai", &kKaiFamily},
    {"新細明體", &kMingFamily},
    {"PMingLiU", &kMingFamily},
    {"細明體", &kMingFamily},
    {"MingLiU", &kMingFamily},
    {"新宋体", &kSimplifiedMingFamily},
    {"NSimSun", &kSimplifiedMingFamily},
    {"宋体", &kSimplifiedMingFamily},
    {"SimSun", &kSimplifiedMingFamily},
}};

}  // namespace

FontFace ResolveFace(const QString& windowsName) {
  FontFace face;
  QString name = windowsName.trimmed();
  // The mark goes before the lookup, so "@細明體" matches the plain entry and comes back as Ming with
  // vertical set.
  if (name.startsWith(u'@')) {
    face.vertical = true;
    name.remove(0, 1);
  }
  face.family = name;
  for (const FaceName& known : kFaces) {
    if (name.compare(QString::fromUtf8(known.windowsName), Qt::CaseInsensitive) == 0) {
      face.family = *known.family;
      break;
    }
  }
  return face;
}

QFont MakeFont(const TextStyle& style) {
  QFont font(style.family);
  font.setPointSizeF(style.pointSize);
  font.setBold(style.bold);  // Kai has no bold face: the font engine emboldens
  font.setHintingPreference(QFont::PreferNoHinting);
  // Keeps a character's advance independent of its neighbours, as the per-character sums of
  // CharAdvances need.
  font.setKerning(false);
  return font;
}

void InstallFontSubstitutions() {
  for (const FaceName& known : kFaces)
    QFont::insertSubstitutions(QString::fromUtf8(known.windowsName), QStringList{*known.family});
}

}  // namespace rpt
