#pragma once
// The main window of the temple office program: the frame with the menus
// that open the business windows, one instance of each, and the version
// line of the data under the organisation's name.
#include <QMap>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

#include "framework/TFBaseForm4.h"

namespace framework {

class TFMAIN : public TFBaseForm4 {
  Q_OBJECT
 public:
  // Makes the business window named by an action's suffix ("FLO_MAST").
  using WindowFactory = std::function<QWidget*(TFMAIN& frame)>;

  TFMAIN(const QString& cusStr, const QString& elsVer, const QString& priVer,
         QWidget* parent = nullptr);

  QLabel* labCusStr() const { return labCusStr_; }
  // The program's caption: the main window's title, the questions' title.
  static QString Caption();

  // Until a business window exists its action opens nothing.
  void SetWindowFactory(const QString& name, WindowFactory factory);
  // The open instance of a window (nullptr when none).
  QMdiSubWindow* Instance(const QString& name) const;
  // Show-or-create of the action "A_" + name.
  void ShowWindow(const QString& name);

  struct MenuItem {
    const char* menu;
    const char* name;
    const char* caption;
  };
  static const std::vector<MenuItem>& MenuItems();

 private:
  QLabel* labCusStr_;
  QMap<QString, WindowFactory> factories_;
  QMap<QString, QPointer<QMdiSubWindow>> instances_;
};

}  // namespace framework
