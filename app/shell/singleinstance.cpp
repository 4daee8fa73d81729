#include "app/shell/singleinstance.h"

#include "platform/os/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace norv::app {

namespace {
constexpr const char* kName = "TfmNorvMain";
constexpr qsizetype kMaxSocketPath = 100; // the system's limit is a little above

QString socketPath(const QString& folder)
{
    const QString inFolder = os::join(folder, QString(kName) + ".sock");
    if (inFolder.toLocal8Bit().size() <= kMaxSocketPath)
        return inFolder;
    // A long program folder: a name of its own in the user's runtime folder.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha1).toHex();
    return os::join(runtime, QString("%1-%2.sock").arg(kName, QString::fromLatin1(hash.left(16))));
}
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), socket_(socketPath(folder)), lock_(os::join(folder, QString(kName) + ".lock"))
{
    lock_.setStaleLockTime(0); // a lock is stale only when its process is gone
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
    lock_.unlock();
}

bool SingleInstance::Acquire()
{
    if (!lock_.tryLock(0))
        return false;
    QLocalServer::removeServer(socket_); // left by a process that died
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().contains("activate"))
                    emit activateRequested();
                peer->disconnectFromServer();
            });
        }
    });
    server_->listen(socket_); // without it a second start still ends, it only cannot bring us forward
    return true;
}

bool SingleInstance::ActivateRunning()
{
    QLocalSocket socket;
    socket.connectToServer(socket_);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("activate\n");
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}

} // namespace norv::app
