// The second program of the registration-number test: opens the
// registration window on the data folder, says "ready", and when it reads
// a line registers household 000001 with its first member COUNT times on
// 2025-06-01; then prints "done" and how many saves the window called
// complete.
//   registration_child FOLDER COUNT
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "data/TDMAIN.h"
#include "forms/TREG_MAST.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  data::TDMAIN module({QString::fromLocal8Bit(argv[1])}, QString());
  // Two programs saving as fast as they can meet at the locks all the
  // time: short waits, many of them.
  module.lockWait.attempts = 5000;
  module.lockWait.delayMs = 1;
  framework::RecordWindowServices services;
  services.beep = [] {};
  services.lockWait = module.lockWait;
  services.nextSeqNo = [&module](const QString& name, const QString& day) {
    return module.NextSeqNo(name, day);
  };
  forms::TREG_MAST w(services);
  w.Today = [] { return QDate(2025, 6, 1); };
  w.show();
  QCoreApplication::processEvents();
  std::printf("ready\n");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  const int count = std::atoi(argv[2]);
  int saved = 0;
  w.A_ADD->trigger();
  for (int i = 0; i < count; ++i) {
    w.cdsMaster.FieldByName(QStringLiteral("FLO_NO")).SetAsString(QStringLiteral("000001"));
    w.cdsDetail.Append();  // what the grid's "新增一列" does
    w.cdsDetail.FieldByName(QStringLiteral("MEB_NA")).SetAsString(QString::fromUtf8("陳大文"));
    w.cdsDetail.Post();
    w.A_WRT->trigger();
    if (w.LastStatusText == QString::fromUtf8("存檔完成ＯＫ！"))
      ++saved;
    else
      std::printf("%s\n", w.LastStatusText.toUtf8().constData());
  }
  std::printf("done %d\n", saved);
  std::fflush(stdout);
  return 0;
}
