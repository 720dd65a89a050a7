#pragma once
#include <string>

namespace hub {

// Icons and button sets of the library's message boxes.
enum class BoxIcon { Exclamation, Information, Question, Stop };
enum class BoxButtons { Ok, YesNoCancel, YesNo };

// Button identifiers, as the boxes answer them.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Everything the library shows, sounds or asks of the user goes through the
// host program: the launcher fills it with its dialogs, tests with scripted
// answers. Texts are bytes in the program's code page.
class Host {
 public:
  virtual ~Host() = default;

  // Shows a modal box and returns the button pressed. defaultButton is the
  // 1-based button that Enter presses.
  virtual int messageBox(const std::string& text, BoxIcon icon, BoxButtons buttons,
                         int defaultButton) = 0;
  // Shows the fatal text and ends the process. Only a test host returns.
  virtual void endProgram(const std::string& text) = 0;
  // True when the user asked to stop a wait (a lock wait, an endless tune).
  virtual bool cancelRequested() { return false; }
  // A tone of that frequency for that long; returns when it has sounded.
  virtual void tone(int hertz, int milliseconds) {
    (void)hertz;
    (void)milliseconds;
  }
  // The terminal bell.
  virtual void bell();
  // The pause between two tries of a refused lock.
  virtual void pause(int milliseconds);
};

// The host in use: the one installed last, else a plain one that writes the
// boxes to standard error, answers with their default button and ends the
// process on a fatal error.
Host& host();
// Installs a host (null puts the plain one back). The caller keeps ownership.
void setHost(Host* h);

}  // namespace hub
