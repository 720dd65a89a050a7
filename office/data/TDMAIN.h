#pragma once
// The data module of the temple office program: the one connection over the
// data directory, the organisation name and data version from SYS_MAST
// record "001", and the sequence numbers of AUT_MAST.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "data/LockWait.h"
#include "data/TCB4Database.h"
#include "data/TCB4Table.h"

namespace data {

class TDMAIN {
 public:
  // arguments: the program's arguments after its name; currentDir: where it runs.
  TDMAIN(const QStringList& arguments, const QString& currentDir);
  ~TDMAIN();
  TDMAIN(const TDMAIN&) = delete;
  TDMAIN& operator=(const TDMAIN&) = delete;

  // The number just stored for the counter and day (day blank for none).
  int NextSeqNo(const QString& name, const QString& day);

  TCB4Database CB4Database1;
  TCB4Table cb4SYS_MAST;
  TCB4Table cb4AUT_MAST;
  QString DataDir, CusStr, ElsVer, PriVer;
  LockWait lockWait;
  // For the race tests: called when a new counter row has been looked for
  // again under the append lock and is about to be appended.
  std::function<void()> beforeCounterAppend;

 private:
  void readParameters();
  std::string counterKey(const QString& name, const QString& day);
  // Appends the counter's first row; false when another program has added it.
  bool appendCounter(const QString& name, const QString& day);
};

// The data directory: the first argument, else the current directory,
// without a trailing separator (a drive or file-system root keeps none).
QString dataDirFrom(const QStringList& arguments, const QString& currentDir);

}  // namespace data
