#pragma once
#include "hublib/Host.h"

namespace launcher {

// The shared library's boxes, questions and sounds as the launcher's own
// dialogs, titled with the application's display name.
class MessageHost : public hub::Host {
 public:
  int messageBox(const std::string& text, hub::BoxIcon icon, hub::BoxButtons buttons,
                 int defaultButton) override;
  void endProgram(const std::string& text) override;
  void bell() override;
};

}  // namespace launcher
