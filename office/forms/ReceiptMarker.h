#pragma once
// Where the receipts continue: the highest registration number printed so
// far, kept in the data directory so that every workstation printing from
// the same data continues from the same place. It moves only forward, and
// only when a print really happened. The old per-machine setting is taken
// over once: read into the data directory's marker, then removed.
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>

namespace forms {

class ReceiptMarker {
 public:
  // oldSettings: the machine's old setting (value "REG_NO1"); none when empty.
  ReceiptMarker(QString dataDir, std::unique_ptr<QSettings> oldSettings);
  ~ReceiptMarker();

  // The last number printed; empty when none was, or when the marker cannot
  // be read (the window then starts from the first registration).
  QString Read();
  // Records a print up to the number; a lower one than the marker leaves it.
  // Throws std::runtime_error when the marker cannot be kept.
  void Printed(const QString& highestRegNo);

  // The file in the data directory.
  static QString FileName() { return QStringLiteral("REC_PRNT.INI"); }

 private:
  // Runs f under the marker's lock with the stored value; f returns the
  // value to store, or the same one to leave the file as it is.
  QString update(const std::function<QString(const QString&)>& f);

  QString dataDir_;
  std::unique_ptr<QSettings> old_;
};

}  // namespace forms
