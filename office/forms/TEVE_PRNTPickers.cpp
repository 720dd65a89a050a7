/*
 * Fills the zodiac picker from a fixed list, and gives the ritual picker, which takes the rest
 * from its base, its own object name.
 */
#include "forms/TEVE_PRNTPickers.h"

#include "forms/MemberCodes.h"

namespace forms {

TEVE_PRNTA::TEVE_PRNTA(QWidget* owner) : TDualList(owner) {
  setObjectName(QStringLiteral("EVE_PRNTA"));
  setWindowTitle(QStringLiteral("生肖選取"));
}

void TEVE_PRNTA::FillSource() {
  // A zodiac already among the chosen ones is left out, so that none stands in both lists.
  for (const QString& item : ZodiacItems())
    if (DstList->findItems(item, Qt::MatchExactly).isEmpty()) SrcList->addItem(item);
}

TEVE_PRNTB::TEVE_PRNTB(QWidget* owner) : TFLO_MASTA(owner) {
  setObjectName(QStringLiteral("EVE_PRNTB"));
}

}  // namespace forms
