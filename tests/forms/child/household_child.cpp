// The second program of the member-numbering test: opens the household
// window on the data folder, adds a member to the first household, says
// "ready", saves when it reads a line, and prints the save's status line.
//   household_child FOLDER NAME
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "data/TDMAIN.h"
#include "forms/TFLO_MAST.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  data::TDMAIN module({QString::fromLocal8Bit(argv[1])}, QString());
  framework::RecordWindowServices services;
  services.beep = [] {};
  services.lockWait = module.lockWait;
  services.nextSeqNo = [&module](const QString& name, const QString& day) {
    return module.NextSeqNo(name, day);
  };
  cal::LunarCalendar calendar;
  forms::TFLO_MAST w(services);
  w.Calendar = &calendar;
  w.show();
  QCoreApplication::processEvents();
  w.A_MOD->trigger();
  w.cdsDetail.Append();  // what the grid's "新增一列" does
  w.cdsDetail.FieldByName(QStringLiteral("MEB_NA")).SetAsString(QString::fromUtf8(argv[2]));
  std::printf("ready %s\n",
              qPrintable(w.cdsDetail.FieldByName(QStringLiteral("SEQ_NO")).AsString()));
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  w.A_WRT->trigger();
  std::printf("%s\n", w.LastStatusText.toUtf8().constData());
  std::fflush(stdout);
  return 0;
}
