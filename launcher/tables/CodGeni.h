#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "compat/Data4.h"
#include "hublib/ObjStru.h"

namespace launcher {

// Carries one engine object and one open table with its selected tag between
// the launcher and the shared library. The table routines receive it.
class CodGeni {
 public:
  CodGeni() = default;
  virtual ~CodGeni() = default;
  CodGeni(const CodGeni&) = delete;
  CodGeni& operator=(const CodGeni&) = delete;

  // Progress texts of the table routines; nothing is shown by default.
  virtual void clearMessage() {}
  virtual void showMessage(const std::string& text) { (void)text; }
  // -1 without an engine object; 1 when mode is 1 and the table is at its
  // end or beginning; otherwise 0.
  virtual int atEnd(int mode);

  void setCode(Code4* cb) { code_ = cb; }
  Code4* code() const { return code_; }
  // The shared library's selection and positioning on this object's slots.
  void select1(const char* alias, const char* file, std::uint32_t line);
  void top1(const char* file, std::uint32_t line);

  DATA4*& data() { return data_; }
  TAG4*& tag() { return tag_; }
  hub::ObjStru& state() { return state_; }

  // The folder the table routines work in; empty: the working folder.
  void setDirectory(const std::filesystem::path& dir) { directory_ = dir; }
  std::filesystem::path folder() const;

 private:
  hub::ObjStru state_;
  Code4* code_ = nullptr;
  DATA4* data_ = nullptr;
  TAG4* tag_ = nullptr;
  std::filesystem::path directory_;
};

}  // namespace launcher
