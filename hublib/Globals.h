#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hub {

// The library's process-wide state. The host reads and sets these directly;
// hub_init1 fills the blank ones. Texts are NUL-terminated; folders are paths
// of this system (UTF-8), the other texts bytes in the program's code page. A
// text counts as blank while its first two characters are blanks.
extern char default_dir[260];   // data directory
extern char current_dir[260];   // working directory at start-up
extern char tmpfile_dir[260];   // folder of temporary files
extern char errlog1_dir[264];   // folder for error logs
extern char server_dir[260];    // folder on the server
extern char main_path[260];     // folder of the host executable, separator at the end
extern char version_no[24];     // version of the system
extern char private_no[24];     // revision of the system
extern char cur_file[100];      // source name of the current operation
extern std::uint32_t cur_line;  // source line of the current operation
extern char cur_id[8];          // identifier of the source, set by the host
extern char cpp_file[100];      // source name passed to hub_init1
extern char debug_info[104];    // engine call under way, one blank between calls
extern char compiler_day[12];   // build date "CCYYMMDD"
extern char s4server_id[32];    // engine server of the client mode
extern char c4client_user[32];  // client login
extern char c4client_pwd[36];   // client password: a setting of the host, no default
extern char cus_str[100];       // organisation name, 30 characters
// Message and screen state of older hosts, reset by hub_init1.
extern std::int32_t msg_t, msg_cho, ret_err, attr_c, cur_idx_ref;

// True while the text's first two characters are blanks.
bool isBlankGlobal(const char* text);

// Copies src into a global of `size` bytes, cut so that it neither overflows
// nor splits a double-byte character.
void setGlobal(char* dst, std::size_t size, std::string_view src);
template <std::size_t N>
void setGlobal(char (&dst)[N], std::string_view src) {
  setGlobal(dst, N, src);
}

// Records the caller's position before an engine call (cur_file, cur_line).
void traceAt(const char* file, std::uint32_t line);

// A failed internal check: the library's own source name and line become the
// trace position and the check is reported with the code -999. The caller
// goes on after the report.
void reportCheck(const char* source, std::uint32_t line, const char* checkText);

}  // namespace hub
