#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// One box of lines: type 0 exclamation, 1 information, 2 question with
// Yes/No/Cancel (Cancel the default), 3 stop. A line that begins with "#"
// loses that character. Returns the button pressed (kIdOk, kIdYes ...).
int msg(int type, std::initializer_list<std::string_view> lines);
// The same with lines gathered at run time.
int msgLines(int type, const std::vector<std::string>& lines);

// Yes/No question, No the default: 1 for Yes, 0 otherwise.
int yn_msg(std::string_view question);

// The internal-error box built from the trace globals. The first one of a
// run is shown and returns 0; a later one closes the engines and ends the
// program through the host.
int u0error(int code, const char* text1 = nullptr, const char* text2 = nullptr);

// The advice box for an engine error code.
void errInfo(std::string_view title, int code);

// Internal errors reported in this run.
int& internalErrorCount();

}  // namespace hub
