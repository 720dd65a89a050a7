/*
 * Keeps an INI file as a list of lines, each with its own line ending, so that Bytes gives back
 * untouched lines exactly as they were read. Lookups go from find, which yields the line range of
 * a section, to findKey, which yields a line index within it, and valueOf reads the value from
 * that line. SetValue edits or inserts a single entry in this list, adding a section header when
 * needed, and nothing reaches the disk until Save.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace dbscope {

namespace {

constexpr std::size_t npos = std::string::npos;

[[noreturn]] void fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

// Returns a view into the caller's bytes, not a copy, so the result lasts only as long as the line
// it came from.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Only A to Z are folded, whatever the locale: 'A' is 65 and becomes 97, 'a'.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The name of a "[section]" line; nullopt for any other line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == ']') return trimmed(line.substr(1, i - 1));
    if (c >= 0x81) ++i;  // a double-byte character: its second byte is not "]"
  }
  return trimmed(line.substr(1));  // unclosed: the platform takes the rest
}

// The key of a "key=value" line; nullopt for comments and other lines.
std::optional<std::string_view> keyOf(std::string_view line) {
  const std::string_view t = trimmed(line);
  if (t.empty() || t.front() == ';') return std::nullopt;
  const std::size_t eq = line.find('=');  // "=" is never a second byte
  if (eq == npos) return std::nullopt;
  return trimmed(line.substr(0, eq));
}

// The line must hold "=", which callers ensure by finding it through keyOf. One matching outer
// pair of quotes is dropped: k = "a b" gives a b, while a lone quote stays.
std::string valueOf(std::string_view line) {
  std::string_view v = trimmed(line.substr(line.find('=') + 1));
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

}  // namespace

IniFile IniFile::FromBytes(std::string_view bytes) {
  IniFile ini;
  bool ending = false;  // the first line ending found sets the one for new lines
  std::size_t p = 0;
  while (p < bytes.size()) {
    const std::size_t brk = bytes.find_first_of("\r\n", p);
    Line line;
    if (brk == npos) {
      line.text = std::string(bytes.substr(p));
      p = bytes.size();
    } else {
      line.text = std::string(bytes.substr(p, brk - p));
      // For "a\r\nb" the break is at 1 and its length is 2, so the next line starts at 3. A lone
      // CR or LF counts as a whole ending.
      const std::size_t len =
          bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n' ? 2 : 1;
      line.end = std::string(bytes.substr(brk, len));
      p = brk + len;
      if (!ending) ini.newline_ = line.end;
      ending = true;
    }
    ini.lines_.push_back(std::move(line));
  }
  return ini;
}

IniFile IniFile::Load(const QString& path) {
  QFile file(path);
  // A missing file gives an empty object, as for a first run; one that exists but cannot be opened
  // raises.
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly))
    fail(QStringLiteral("無法讀取檔案 %1：%2")
             .arg(QDir::toNativeSeparators(path), file.errorString()));
  const QByteArray bytes = file.readAll();
  return FromBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

IniFile::Span IniFile::find(std::string_view section) const {
  // The first section of that name wins; a later one with the same name is not searched. The range
  // runs from the header to the next header or the end of the file.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = sectionOf(lines_[i].text);
    if (!name || !sameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !sectionOf(lines_[end].text)) ++end;
    return {i, end};
  }
  return {npos, npos};
}

std::size_t IniFile::findKey(const Span& span, std::string_view key) const {
  // Passing on a missing section as a missing key lets Value and SetValue chain the two searches
  // without a test between.
  if (span.header == npos) return npos;
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    const auto name = keyOf(lines_[i].text);
    if (name && sameName(*name, key)) return i;
  }
  return npos;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const std::size_t at = findKey(find(section), key);
  if (at == npos) return std::nullopt;
  return valueOf(lines_[at].text);
}

bool IniFile::HasSection(std::string_view section) const {
  return find(section).header != npos;
}

void IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  std::string v(value);
  // A line break inside the value would split the entry into two lines at the next load.
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  const Span span = find(section);
  const std::size_t at = findKey(span, key);
  if (at != npos) {
    // An unchanged value keeps its line as it was written.
    if (valueOf(lines_[at].text) == v) return;
    // The key keeps its spelling in the file but loses the blanks around it: "  Name = old"
    // becomes "Name=new". The key is copied into a new string before the line it views is
    // overwritten.
    lines_[at].text = std::string(*keyOf(lines_[at].text)) + "=" + v;
    return;
  }
  Line entry{std::string(key) + "=" + v, newline_};
  if (span.header == npos) {
    // A last line without an ending would otherwise run together with the new header.
    if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = newline_;
    lines_.push_back({"[" + std::string(section) + "]", newline_});
    lines_.push_back(std::move(entry));
    return;
  }
  // After the section's last line that is not blank.
  std::size_t after = span.end;
  while (after > span.header + 1 && trimmed(lines_[after - 1].text).empty()) --after;
  // With the header at 0, a key at 1, a blank line at 2 and the end at 3, after steps back to 2,
  // and the entry goes in ahead of the blank line that separates the sections.
  if (lines_[after - 1].end.empty()) lines_[after - 1].end = newline_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after), std::move(entry));
}

std::string IniFile::Bytes() const {
  std::string out;
  for (const Line& l : lines_) out += l.text + l.end;
  return out;
}

void IniFile::Save(const QString& path) const {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed open
  // or a short write leaves the old file in place.
  QSaveFile file(path);
  const std::string bytes = Bytes();
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit())
    fail(QStringLiteral("無法寫入檔案 %1：%2")
             .arg(QDir::toNativeSeparators(path), file.errorString()));
}

}  // namespace dbscope
