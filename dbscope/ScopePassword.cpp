/*
 * Turns a stored password line into clear text and back by moving characters as two symbol tables
 * direct. PasswordScheme::Load reads and checks the tables first. In both directions the symbol at
 * position i of T2, looked up in T1, gives the clear-text place of stored character i, so a line
 * scrambled with one scheme must be read with the same one. Unusable scheme files and passwords
 * that cannot be stored end in an exception.
 */
#include "ScopePassword.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace dbscope {

namespace {

constexpr int kSymbols = 30;

[[noreturn]] void fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

bool printable(QChar c) {
  return c.unicode() > 0x20 && c.unicode() < 0x7F;
}

// Repeats are refused because indexOf finds only the first of them: a second one in T1 would never
// be reached, and two in T2 would claim the same place.
bool validTable(const QString& t) {
  if (t.size() != kSymbols) return false;
  for (int i = 0; i < t.size(); ++i)
    if (!printable(t[i]) || t.indexOf(t[i], i + 1) >= 0) return false;
  return true;
}

}  // namespace

PasswordScheme PasswordScheme::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    fail(QString::fromUtf8("找不到密碼表檔案 %1（%2），無法以用戶端模式連線。")
             .arg(QDir::toNativeSeparators(path), file.errorString()));
  PasswordScheme s;
  QString pad;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    QString line = QString::fromLatin1(raw);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.startsWith(QLatin1String("T1=")))
      s.T1 = line.mid(3);
    else if (line.startsWith(QLatin1String("T2=")))
      s.T2 = line.mid(3);
    else if (line.startsWith(QLatin1String("PAD=")))
      pad = line.mid(4);
  }
  if (!validTable(s.T1) || !validTable(s.T2) || pad.size() != 1 || !printable(pad[0]))
    fail(QString::fromUtf8("密碼表檔案 %1 不正確（T1、T2 各需 30 個不重覆的符號，PAD 一個符號），"
                           "無法以用戶端模式連線。")
             .arg(QDir::toNativeSeparators(path)));
  s.Pad = pad[0];
  return s;
}

PasswordScheme PasswordScheme::InFolder(const QString& folder) {
  return Load(QDir(folder).filePath(QString::fromLatin1(kPasswordSchemeFile)));
}

// With t1 "ABC", t2 "CAB" and stored "xyz", x goes to place 2, y to 0 and z to 1, giving "yzx".
QString UnscramblePassword(const QString& stored, const QString& t1, const QString& t2) {
  QString result(t1.size(), QLatin1Char(' '));
  // Filling up a short line keeps s[i] in range; characters beyond t2's length are not read.
  const QString s = stored.leftJustified(t2.size(), QLatin1Char(' '));
  for (int i = 0; i < t2.size(); ++i) {
    const int p = t1.indexOf(t2[i]);
    if (p >= 0) result[p] = s[i];
  }
  return result;
}

QString ClearPassword(const QString& stored, const PasswordScheme& scheme) {
  QString clear = UnscramblePassword(stored, scheme.T1, scheme.T2);
  clear.replace(scheme.Pad, QLatin1Char(' '));
  // The cut comes before the trim, or the blanks between a short password and the filler behind
  // place 5 would stay on its end.
  return clear.left(kPasswordLength).trimmed();
}

QString ScramblePassword(const QString& clear, const PasswordScheme& scheme,
                         const std::function<int(int n)>& pick) {
  if (clear.size() > kPasswordLength)
    fail(QString::fromUtf8("密碼最多 %1 個字元。").arg(kPasswordLength));
  if (clear != clear.trimmed()) fail(QString::fromUtf8("密碼前後不可有空白。"));
  // The pad is refused because it would come back as a blank. A blank needs its own exception, as
  // printable starts above 0x20.
  for (QChar c : clear)
    if (c == scheme.Pad || (c != QLatin1Char(' ') && !printable(c)))
      fail(QString::fromUtf8("密碼含有無法儲存的字元。"));
  QString stored(scheme.T2.size(), QLatin1Char(' '));
  QString placed(kPasswordLength, QLatin1Char(' '));
  for (int i = 0; i < scheme.T2.size(); ++i) {
    const int p = scheme.T1.indexOf(scheme.T2[i]);
    // ClearPassword drops whatever stands here, so the filler carries no meaning. The result of
    // pick indexes T1 and must lie between 0 and 29.
    if (p < 0 || p >= kPasswordLength) {
      stored[i] = scheme.T1[pick(static_cast<int>(scheme.T1.size()))];
      continue;
    }
    // Blanks inside and after the password are stored as the pad, so the
    // line keeps no blank an editor could drop.
    stored[i] = p < clear.size() && clear[p] != QLatin1Char(' ') ? clear[p] : scheme.Pad;
    placed[p] = QLatin1Char('x');
  }
  // Load does not compare the two tables with each other, so a symbol of T1 may be absent from T2.
  // A password character at such a place has nowhere to go.
  if (placed.left(clear.size()).contains(QLatin1Char(' ')))
    fail(QString::fromUtf8("密碼表無法儲存這個長度的密碼。"));
  return stored;
}

}  // namespace dbscope
