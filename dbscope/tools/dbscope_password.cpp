// dbscope_password: writes the fourth line of is_client.txt, the stored form
// of a client's password, with the scheme file beside the program (or the
// one named by --scheme). The password is read from the standard input, one
// line, so that it never stands on a command line.
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "ScopePassword.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  QTextStream err(stderr);
  QString schemePath;
  if (args.size() == 3 && args[1] == QLatin1String("--scheme")) {
    schemePath = args[2];
  } else if (args.size() != 1) {
    err << "usage: dbscope_password [--scheme FILE] < password\n"
           "prints the stored form of the password for line 4 of is_client.txt\n";
    return 2;
  }
  try {
    const dbscope::PasswordScheme scheme =
        schemePath.isEmpty()
            ? dbscope::PasswordScheme::InFolder(QCoreApplication::applicationDirPath())
            : dbscope::PasswordScheme::Load(schemePath);
    QTextStream in(stdin);
    QString clear = in.readLine();
    if (clear.endsWith(QLatin1Char('\r'))) clear.chop(1);
    const QString stored = dbscope::ScramblePassword(clear, scheme, [](int n) {
      return static_cast<int>(QRandomGenerator::system()->bounded(n));
    });
    QTextStream(stdout) << stored << '\n';
    return 0;
  } catch (const std::exception& e) {
    err << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
}
