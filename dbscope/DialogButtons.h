#pragma once
// The row of OK and cancel buttons at the foot of the tool's dialogs,
// right aligned; cancel rejects, OK is the caller's to connect.
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace dbscope {

void AddButtonRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
                  const char* okText, const char* cancelText);

}  // namespace dbscope
