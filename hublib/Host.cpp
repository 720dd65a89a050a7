/*
 * Supplies the default behaviour of the host interface and keeps the pointer to the host in use.
 * host() looks at that pointer on each call and falls back to a plain console host, so callers get
 * a usable object before any is installed.
 */
#include "hublib/Host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace hub {

void Host::bell() {
  std::fputc(7, stdout);
  std::fflush(stdout);
}

void Host::pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {

class PlainHost final : public Host {
 public:
  int messageBox(const std::string& text, BoxIcon, BoxButtons buttons, int defaultButton) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    if (buttons == BoxButtons::Ok) return kIdOk;
    if (buttons == BoxButtons::YesNo) return defaultButton == 1 ? kIdYes : kIdNo;
    // Indexed by the 1-based default button: 3 answers Cancel, and a number outside 1 to 3 answers
    // Yes.
    static const int kYesNoCancel[] = {kIdYes, kIdNo, kIdCancel};
    return kYesNoCancel[(defaultButton >= 1 && defaultButton <= 3) ? defaultButton - 1 : 0];
  }
  void endProgram(const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    // Ends at once, without running destructors or exit handlers.
    std::_Exit(EXIT_FAILURE);
  }
};

// Not owned: an installed host must live until another one, or null, replaces it.
Host* installed = nullptr;

}  // namespace

Host& host() {
  static PlainHost plain;
  return installed ? *installed : plain;
}

void setHost(Host* h) {
  installed = h;
}

}  // namespace hub
