/*
 * Serves and sends single-line UTF-8 commands over local sockets, with one reply line for each.
 * Listen opens this instance's server under a name unique to it, and answer turns what arrives
 * there into the Caption callback or a signal. All outgoing traffic passes through Ask, which
 * gives each request its own socket and calls its reply at most once; CollectCaptions, CloseAll
 * and TellUpdate repeat it over the sockets that Peers finds. The work is driven by Qt signals, so
 * the object's thread must run an event loop.
 */
#include "InstanceLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <atomic>
#include <memory>

namespace dbscope {

namespace {

const QString kPrefix = QStringLiteral("TFMDBSCOPE-");

QString defaultFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  return base + QStringLiteral("/dbscope");
}

}  // namespace

InstanceLink::InstanceLink(QString folder, QObject* parent)
    : QObject(parent), folder_(folder.isEmpty() ? defaultFolder() : std::move(folder)) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_.nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, this, [this, s] { answer(s); });
      // A command that arrived before readyRead was connected raises no new signal, so it is
      // answered at once.
      if (s->canReadLine()) answer(s);
    }
  });
}

InstanceLink::~InstanceLink() {
  server_.close();
}

bool InstanceLink::Listen() {
  if (!QDir().mkpath(folder_)) {
    error_ = QString::fromUtf8("無法建立資料夾：") + folder_;
    return false;
  }
  static std::atomic<int> counter{0};
  // The process id separates programs and the counter separates links within one program: the
  // first link of process 4120 gets TFMDBSCOPE-4120-1.
  const QString name = folder_ + QLatin1Char('/') + kPrefix +
                       QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
                       QString::number(++counter);
  // A dead process with the same id may have left this socket file behind, and listen would then
  // fail because the address is in use.
  QLocalServer::removeServer(name);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(name)) {
    error_ = server_.errorString();
    return false;
  }
  return true;
}

QString InstanceLink::Name() const {
  return server_.fullServerName();
}

QStringList InstanceLink::Peers() const {
  QStringList peers;
  const QDir dir(folder_);
  // On Unix, sockets are listed only under the System filter; regular files with the prefix are
  // skipped.
  for (const QString& entry : dir.entryList({kPrefix + QLatin1Char('*')}, QDir::System))
    peers << dir.filePath(entry);
  return peers;
}

void InstanceLink::answer(QLocalSocket* s) {
  while (s->canReadLine()) {
    const QString command = QString::fromUtf8(s->readLine()).trimmed();
    if (command == QLatin1String("CAPTION")) {
      s->write((Caption ? Caption() : QString()).toUtf8() + '\n');
    } else {
      // An unknown command gets OK too, but raises no signal.
      s->write("OK\n");
      if (command == QLatin1String("CLOSE")) emit CloseAsked();
      if (command == QLatin1String("RAISE")) emit RaiseAsked();
      if (command == QLatin1String("UPDATE")) emit UpdateAsked();
    }
    s->flush();
  }
}

void InstanceLink::Ask(const QString& peer, const QString& command, Reply reply) {
  auto* s = new QLocalSocket(this);
  auto answered = std::make_shared<bool>(false);
  // A reply is often followed by an error when the connection ends. The shared flag lets only the
  // first of them report; otherwise CollectCaptions would count one peer twice. The socket is
  // deleted later because this runs inside its own signal.
  auto finish = [s, reply, answered](const QString& text) {
    if (*answered) return;
    *answered = true;
    if (reply) reply(text);
    s->disconnectFromServer();
    s->deleteLater();
  };
  connect(s, &QLocalSocket::connected, s, [s, command] { s->write(command.toUtf8() + '\n'); });
  connect(s, &QLocalSocket::readyRead, s, [s, finish] {
    if (s->canReadLine()) finish(QString::fromUtf8(s->readLine()).trimmed());
  });
  connect(s, &QLocalSocket::errorOccurred, s, [s, peer, finish](QLocalSocket::LocalSocketError e) {
    // Nobody listens there any more: the instance ended without cleaning up.
    if (e == QLocalSocket::ConnectionRefusedError) QLocalServer::removeServer(peer);
    finish(QString());
  });
  s->connectToServer(peer);
}

void InstanceLink::CollectCaptions(
    std::function<void(std::vector<std::pair<QString, QString>>)> done) {
  const QStringList peers = Peers();
  auto found = std::make_shared<std::vector<std::pair<QString, QString>>>();
  // The full count is set before the first Ask, since a request may fail at once. With three peers
  // it goes 3, 2, 1, 0, failures included, and the last one calls done; captions stand in the
  // order of arrival.
  auto left = std::make_shared<int>(static_cast<int>(peers.size()));
  if (peers.isEmpty()) {
    done({});
    return;
  }
  for (const QString& peer : peers)
    Ask(peer, QStringLiteral("CAPTION"), [=](const QString& caption) {
      if (!caption.isEmpty()) found->emplace_back(caption, peer);
      if (--*left == 0) done(*found);
    });
}

void InstanceLink::CloseAll() {
  for (const QString& peer : Peers()) Ask(peer, QStringLiteral("CLOSE"));
}

void InstanceLink::TellUpdate() {
  for (const QString& peer : Peers())
    if (peer != Name()) Ask(peer, QStringLiteral("UPDATE"));
}

}  // namespace dbscope
