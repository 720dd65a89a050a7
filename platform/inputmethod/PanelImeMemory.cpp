#include "inputmethod/PanelImeMemory.h"

#include "inputmethod/ImeSelect.h"

namespace ime {

void PanelImeMemory::Enter() {
  // Leaving with no input method leaves the user's later choice alone.
  if (!SavedImeFileName.isEmpty()) SelectImeByFileName(switcher_, SavedImeFileName);
}

void PanelImeMemory::Exit() {
  SavedImeFileName = GetImeFileName(switcher_);
}

}  // namespace ime
