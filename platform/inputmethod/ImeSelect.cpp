/*
 * Translates between upper-case names and the framework's own spelling: "CHEWING" is looked up
 * among the installed names, and the switcher is given "chewing".
 */
#include "inputmethod/ImeSelect.h"

namespace ime {

QString SavedImeFileName;

QString GetImeFileName(InputMethodSwitcher& switcher) {
  return switcher.ActiveName().toUpper();
}

bool SelectImeByFileName(InputMethodSwitcher& switcher, const QString& fileName) {
  if (fileName.isEmpty()) return switcher.Deactivate();
  const QString wanted = fileName.toUpper();
  for (const QString& name : switcher.InstalledNames())
    if (name.toUpper() == wanted) return switcher.Activate(name);
  return false;
}

}  // namespace ime
