/*
 * Makes candidate names of a prefix and zero-padded random digits and tests each against the
 * folder's base names, which are read once per call. The returned name is only found free, not
 * reserved, so the caller still has to create the file exclusively.
 */
#include "hublib/TempName.h"

#include <algorithm>
#include <random>
#include <set>
#include <system_error>

#include "hublib/Environment.h"

namespace hub {

namespace {

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Base names (before the first ".") of the folder's files, upper-cased:
// names are matched without regard to case.
std::set<std::string> baseNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // With the error code, a folder that cannot be read ends the loop without throwing; the names
  // gathered so far, perhaps none, are the result.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // "a.tar.gz" counts as "A"; without a dot, find gives npos and the whole name is kept.
    names.insert(upper(name.substr(0, name.find('.'))));
  }
  return names;
}

}  // namespace

std::optional<std::string> mk_temp(std::string_view buffer, int n) {
  return mk_temp_in(".", buffer, n);
}

std::optional<std::string> mk_temp_in(const std::filesystem::path& folder, std::string_view buffer,
                                      int n) {
  std::string prefix;
  if (n == -1) {
    prefix = "##";
  } else if (n > 0) {
    prefix = std::string(buffer.substr(0, static_cast<std::size_t>(std::min(n, 8))));
  }
  // "##" leaves 6 digits and a bound of 1000000, so a draw of 5000042 becomes "000042". A buffer
  // shorter than n is made up with more digits.
  const int digits = 8 - static_cast<int>(prefix.size());
  std::uint64_t bound = 1;
  for (int i = 0; i < digits; ++i) bound *= 10;

  std::minstd_rand draw(static_cast<std::minstd_rand::result_type>(environment().now()));
  const std::set<std::string> taken = baseNames(folder);
  for (int attempt = 0; attempt <= 100; ++attempt) {
    std::string number = std::to_string(static_cast<std::uint64_t>(draw()) % bound);
    if (digits > 0)
      number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    else
      number.clear();
    const std::string name = prefix + number;
    if (!taken.count(upper(name))) return name;
  }
  return std::nullopt;
}

}  // namespace hub
