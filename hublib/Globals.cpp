/*
 * Holds the process-wide texts and numbers and the helpers that write them within their bounds.
 * reportCheck stores its position through traceAt before it calls u0error, because the error box
 * reads cur_file and cur_line rather than taking them as arguments.
 */
#include "hublib/Globals.h"

#include <cstring>

#include "hublib/Environment.h"
#include "hublib/Messages.h"

namespace hub {

char default_dir[260] = "  ";
char current_dir[260] = "  ";
char tmpfile_dir[260] = "  ";
char errlog1_dir[264] = "  ";
char server_dir[260] = "  ";
char main_path[260] = "  ";
char version_no[24] = "  ";
char private_no[24] = "  ";
char cur_file[100] = "  ";
std::uint32_t cur_line = 0;
char cur_id[8] = "  ";
char cpp_file[100] = "  ";
char debug_info[104] = " ";
char compiler_day[12] = "        ";
char s4server_id[32] = " ";
char c4client_user[32] = "PUBLIC";
char c4client_pwd[36] = "";
char cus_str[100] = "  ";
std::int32_t msg_t = 0, msg_cho = 0, ret_err = 0, attr_c = 0, cur_idx_ref = 0;

// A one-blank text such as the initial debug_info does not count as blank, since its second
// character is the terminator.
bool isBlankGlobal(const char* text) {
  return text[0] == ' ' && text[1] == ' ';
}

void setGlobal(char* dst, std::size_t size, std::string_view src) {
  if (size == 0) return;
  // One byte is kept back for the terminator, so a global of 8 bytes takes at most 7 bytes of
  // text.
  const std::size_t n = xb::codepage::safePrefixLength(src, size - 1);
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

void traceAt(const char* file, std::uint32_t line) {
  // A null name empties cur_file, so no earlier name stays beside the new line number.
  setGlobal(cur_file, file ? std::string_view(file) : std::string_view());
  cur_line = line;
}

void reportCheck(const char* source, std::uint32_t line, const char* checkText) {
  traceAt(source, line);
  u0error(-999, checkText, nullptr);
}

}  // namespace hub
