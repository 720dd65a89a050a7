#pragma once
// How the tool's instances find and tell each other: each listens on a
// local socket of its own in one folder of the user's; the others are the
// sockets found there. A peer is asked for its caption, told to close, to
// come to the front, or that the window menus are out of date. Sockets
// left by an instance that died are removed when they refuse a connection.
// Every request is answered asynchronously: nothing waits on a peer.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace dbscope {

class InstanceLink : public QObject {
  Q_OBJECT
 public:
  // An empty folder: the user's runtime folder of the tool.
  explicit InstanceLink(QString folder = {}, QObject* parent = nullptr);
  ~InstanceLink() override;

  // Starts listening; false (with the reason in Error) when it cannot.
  bool Listen();
  const QString& Error() const { return error_; }
  // The socket of this instance.
  QString Name() const;
  // The sockets of every instance, this one included.
  QStringList Peers() const;

  // What this instance answers when asked for its caption.
  std::function<QString()> Caption;

  using Reply = std::function<void(const QString& reply)>;
  // Sends one command line to a peer; reply gets its answer ("" when none).
  void Ask(const QString& peer, const QString& command, Reply reply = {});
  // Every peer's non-empty caption with its socket, once all answered.
  void CollectCaptions(std::function<void(std::vector<std::pair<QString, QString>>)> done);
  // Tells every peer (this one included) to close.
  void CloseAll();
  // Tells every other peer that the window menus are out of date.
  void TellUpdate();

 signals:
  void CloseAsked();
  void RaiseAsked();
  void UpdateAsked();

 private:
  void answer(class QLocalSocket* socket);
  QString folder_;
  QString error_;
  QLocalServer server_;
};

}  // namespace dbscope
