#pragma once
// The settings qor_ext reads once at start. The ANSI code page stands in for
// the machine's own: 936 shows the program's texts in simplified characters;
// anything else counts as 950.
#include <QSettings>

namespace office {

struct ProgramSettings {
  bool codePage936 = false;
};

ProgramSettings ReadProgramSettings(const QSettings& settings);

}  // namespace office
