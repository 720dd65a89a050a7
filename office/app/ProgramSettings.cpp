/*
 * Reads the code page setting; a missing or non-numeric value leaves codePage936 false.
 */
#include "app/ProgramSettings.h"

namespace office {

ProgramSettings ReadProgramSettings(const QSettings& settings) {
  ProgramSettings s;
  s.codePage936 = settings.value(QStringLiteral("AnsiCodePage"), 950).toInt() == 936;
  return s;
}

}  // namespace office
