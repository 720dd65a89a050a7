#pragma once
// The stored password of is_client.txt (its fourth line) and the scheme that
// scrambles it: two tables of 30 symbols that say which place of the clear
// text each stored character belongs to, and a pad symbol standing for a
// blank. The scheme is read from a file installed beside the program, never
// built into it, so a site can replace it; without it there is no client
// mode. The scheme is an obfuscation of the file's line, not a secret: the
// server checks the password itself.
#include <QString>
#include <functional>

namespace dbscope {

// The scheme file's name, beside the program.
inline constexpr const char* kPasswordSchemeFile = "is_client_scheme.txt";
// Longest clear password.
inline constexpr int kPasswordLength = 6;

struct PasswordScheme {
  QString T1, T2;
  QChar Pad;

  // Reads "T1=", "T2=" and "PAD=" lines; throws with a message for the
  // user when the file is missing or its tables are not 30 symbols.
  static PasswordScheme Load(const QString& path);
  // The scheme in the program folder.
  static PasswordScheme InFolder(const QString& folder);
};

// The clear text: as long as t1; place p of t1 receives the stored symbol
// whose place in t2 holds t1[p]; places no symbol reaches stay blank.
QString UnscramblePassword(const QString& stored, const QString& t1, const QString& t2);

// The password of a stored line: unscrambled, pads to blanks, its first 6
// characters, trimmed.
QString ClearPassword(const QString& stored, const PasswordScheme& scheme);

// The stored line of a clear password (at most 6 characters, no blank at
// either end, no pad symbol). The places after the password get symbols of
// the first table picked by pick(n), a number below n. Throws on a password
// it cannot store.
QString ScramblePassword(const QString& clear, const PasswordScheme& scheme,
                         const std::function<int(int n)>& pick);

}  // namespace dbscope
