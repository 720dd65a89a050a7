/*
 * Guards the shared library's table calls against empty slots and picks the folder the table
 * routines work in.
 */
#include "launcher/tables/CodGeni.h"

#include "hublib/RecordMove.h"
#include "hublib/TableSelect.h"

namespace launcher {

int CodGeni::atEnd(int mode) {
  if (code_ == nullptr) return -1;
  // A missing table answers 0, just like one standing on a record.
  if (mode == 1 && data_ != nullptr && (d4eof(data_) || d4bof(data_))) return 1;
  return 0;
}

void CodGeni::select1(const char* alias, const char* file, std::uint32_t line) {
  if (code_ == nullptr) return;
  hub::select1(code_, data_, tag_, alias, file, line);
}

void CodGeni::top1(const char* file, std::uint32_t line) {
  if (code_ == nullptr || data_ == nullptr) return;
  hub::top1(data_, file, line);
}

std::filesystem::path CodGeni::folder() const {
  if (!directory_.empty()) return directory_;
  std::error_code ec;
  // The error code form keeps a failed lookup from throwing.
  return std::filesystem::current_path(ec);
}

}  // namespace launcher
