// DBSCOPE: browse and maintain any table of the system, one table per
// window; the optional argument is the path of the table to open.
#include <QApplication>
#include <QFont>

#include "TFMDBSCOPE.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("DBSCOPE"));
  dbscope::TFMDBSCOPE window;
  window.show();
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) window.OpenPath(args.at(1));
  return QApplication::exec();
}
