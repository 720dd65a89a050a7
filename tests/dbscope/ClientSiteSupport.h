#pragma once
// What the client-mode tests share: the scheme file shipped beside the
// programs, dbscope_password run as an administrator runs it, and a program
// folder made a client's with is_client.txt.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace scopetest {

inline QString schemeFile() {
  return QFileInfo(QStringLiteral(DBSCOPE_PROGRAM))
      .dir()
      .filePath(QStringLiteral("is_client_scheme.txt"));
}

// The stored line dbscope_password writes for a clear password; its exit
// code and error text when it refuses.
struct Scrambled {
  int exitCode = -1;
  QString line, error;
};
inline Scrambled runPasswordTool(const QString& clear, const QStringList& args = {}) {
  QProcess p;
  p.start(QStringLiteral(DBSCOPE_PASSWORD_PROGRAM), args);
  p.write((clear + QLatin1Char('\n')).toUtf8());
  p.closeWriteChannel();
  p.waitForFinished(30000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
          QString::fromUtf8(p.readAllStandardError())};
}

inline void writeText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// is_client.txt and the scheme in the program folder, as a site sets them
// up (lines end CR LF, a line after the fourth is not read).
inline void makeClientFolder(const QString& program, const QString& serverId,
                             const QString& serverPath, const QString& password) {
  QFile::copy(schemeFile(), QDir(program).filePath(QStringLiteral("is_client_scheme.txt")));
  const Scrambled stored = runPasswordTool(password);
  ASSERT_EQ(stored.exitCode, 0) << stored.error.toStdString();
  writeText(QDir(program).filePath(QStringLiteral("is_client.txt")),
            serverId.toUtf8() + "\r\n" + serverPath.toUtf8() + "\r\nnot read\r\n" +
                stored.line.toUtf8() + "\r\nbeyond\r\n");
}

}  // namespace scopetest
