// The other instances of the tool: the window menu of every instance's
// caption, closing them all, opening a new one, and starting an outside
// program on the marked record range.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "TFMDBSCOPE.h"

namespace dbscope {

// Keeps the windows of several running copies aware of each other. Signals from InstanceLink
// close, raise or refresh this window, and the same link carries its requests to the others.
// UpdateWindowMenu() runs once after start, on a peer's signal, on the menu action, and when the
// one-second timer sees a new stamp in Settings. Captions come back through a callback, so the
// menu must be taken as filled only when that callback has run.
void TFMDBSCOPE::bindInstances() {
  // A function rather than a fixed text, so the caption follows the table open when it is called;
  // with none open it is empty.
  Instances.Caption = [this] { return Scope.IsOpen() ? windowTitle() : QString(); };
  connect(&Instances, &InstanceLink::CloseAsked, this, &QWidget::close);
  connect(&Instances, &InstanceLink::RaiseAsked, this, [this] {
    showNormal();
    raise();
    activateWindow();
  });
  connect(&Instances, &InstanceLink::UpdateAsked, this, &TFMDBSCOPE::UpdateWindowMenu);
  // A failure is logged and the binding goes on, so the timer below still watches the shared
  // stamp.
  if (!Instances.Listen())
    Log.Add(QString::fromUtf8("無法與其他DBSCOPE聯繫：") + Instances.Error(), ScopeLog::Red);
  Bind(QStringLiteral("A_UPDWIN"), [this] { UpdateWindowMenu(); });
  Bind(QStringLiteral("A_CLOSEALL"), [this] { Instances.CloseAll(); });
  Bind(QStringLiteral("A_OPEN_NEW"), [this] {
    const QString folder =
        Scope.Folder().isEmpty() ? QDir::currentPath() : QDir(Scope.Folder()).absolutePath();
    if (!Services.Start(QCoreApplication::applicationFilePath(), {}, folder))
      Log.Add(QString::fromUtf8("程式啟動失敗!"), ScopeLog::Red);
  });
  Bind(QStringLiteral("A_RUNEXT"), [this] {
    // PhysicalRecNo() is read after each move, so the order of these four steps matters.
    Scope.GoToBegin();
    const int first = Scope.PhysicalRecNo();
    Scope.GoToEnd();
    const int last = Scope.PhysicalRecNo();
    // The program gets its arguments by position, so a missing tag needs a filler: records 5 to 20
    // without a tag give file, field, NULL, 5, 20.
    const QString tag =
        Scope.SelectedTag().isEmpty() ? QStringLiteral("NULL") : Scope.SelectedTag();
    const QString program =
        Services.ChooseFile(QStringLiteral("Programs (*)"), QDir::currentPath());
    if (program.isEmpty()) return;
    const QStringList args = {Scope.FileName(), SelectedField(), tag, QString::number(first),
                              QString::number(last)};
    if (!Services.Start(program, args, QDir(Scope.Folder()).absolutePath()))
      Log.Add(QString::fromUtf8("程式啟動失敗!") + program, ScopeLog::Red);
  });
  // The shared stamp is watched while the program runs; a peer's word
  // through the socket refreshes the menu at once.
  modTimeWatch_.setInterval(1000);
  connect(&modTimeWatch_, &QTimer::timeout, this, &TFMDBSCOPE::checkModTime);
  modTimeWatch_.start();
  // A zero delay puts the first fill off until the event loop runs.
  QTimer::singleShot(0, this, &TFMDBSCOPE::UpdateWindowMenu);
}

void TFMDBSCOPE::checkModTime() {
  const QString stamp = Settings.ModTime();
  // Rebuilding the menu asks the other instances again, so a tick with an unchanged stamp stops
  // here.
  if (stamp == seenModTime_) return;
  seenModTime_ = stamp;
  UpdateWindowMenu();
}

void TFMDBSCOPE::UpdateWindowMenu() {
  // The callback may come after the window is destroyed; the guarded pointer is then null and the
  // answer is dropped.
  QPointer<TFMDBSCOPE> self(this);
  Instances.CollectCaptions([self](std::vector<std::pair<QString, QString>> found) {
    if (!self) return;
    // Case is ignored, and a stable sort leaves equal captions in the order they were collected.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    self->W1->clear();
    for (const auto& [caption, peer] : found) {
      QAction* item = self->W1->addAction(caption);
      item->setData(peer);
      // A copy for the handler, since the collected list is gone by the time the item is clicked.
      const QString to = peer;
      QObject::connect(item, &QAction::triggered, self,
                       [self, to] { self->Instances.Ask(to, QStringLiteral("RAISE")); });
    }
    if (self->WindowMenuUpdated) self->WindowMenuUpdated();
  });
}

}  // namespace dbscope
