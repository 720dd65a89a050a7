#pragma once
// A Windows-style INI file ("[section]" lines, then "key=value" lines) kept
// as the bytes it was read from, so that a file shared with the office's
// other programs comes back byte for byte where nothing was changed: its
// code page (Big5 or GBK text is never decoded here), comments, lines this
// class does not understand, blank lines and each line's own ending.
//
// Sections and keys are found as the platform's own profile calls find
// them: names compared without regard to ASCII case, the first of a repeated
// section or key wins, blanks around names and values are not part of them,
// and a value in a pair of quotes reads without them. Section names are
// scanned with double-byte text in mind, so a Big5 character whose second
// byte is "]" does not end one.
//
// A changed key rewrites its own line alone; a new key goes after the last
// line of its section, a new section at the end of the file. Saving writes
// a temporary file beside the old one and renames it over it: a reader sees
// the old file or the new one, never half of one.
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbscope {

class IniFile {
 public:
  IniFile() = default;
  // Reads the file; a missing one reads as empty. Raises with the user's
  // message when it is there but cannot be read.
  static IniFile Load(const QString& path);
  // From the bytes of a file.
  static IniFile FromBytes(std::string_view bytes);

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // Sets a key (a line break in the value becomes a blank: it would start a
  // line of its own).
  void SetValue(std::string_view section, std::string_view key, std::string_view value);

  std::string Bytes() const;
  // Raises with the user's message when it cannot be written; the old file
  // is then as it was.
  void Save(const QString& path) const;

 private:
  struct Line {
    std::string text;  // without its ending
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
  };
  // The lines of a section: [header, end); npos header when there is none.
  struct Span {
    std::size_t header;
    std::size_t end;
  };
  Span find(std::string_view section) const;
  // The line of a key within a span (npos when none).
  std::size_t findKey(const Span& span, std::string_view key) const;

  std::vector<Line> lines_;
  std::string newline_ = "\r\n";
};

}  // namespace dbscope
