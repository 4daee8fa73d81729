#include "app/exchange/windowserver.h"

#include "app/exports/linkedprograms.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

namespace norv::app {

namespace {
constexpr qsizetype kRecordBytes = 12;
constexpr int kWaitMs = 200;

} // namespace

WindowMessageServer::WindowMessageServer(QObject* parent) : QObject(parent) {}

WindowMessageServer::~WindowMessageServer()
{
    if (server_)
        server_->close();
}

bool WindowMessageServer::Listen(const QString& window)
{
    const QString name = OutsideWindowServer(window);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readFrom(peer); });
        }
    });
    // Listening replaces a socket of the same name, so a window that still answers is asked first.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(kWaitMs))
        return false;
    QLocalServer::removeServer(name); // left by a program that died
    return server_->listen(name);
}

QString WindowMessageServer::ServerName() const { return server_ ? server_->fullServerName() : QString(); }

void WindowMessageServer::readFrom(QLocalSocket* peer)
{
    // A peer may split or join its records: whole ones are taken, the rest waits for more bytes.
    while (peer->bytesAvailable() >= kRecordBytes) {
        char head[kRecordBytes];
        peer->peek(head, kRecordBytes);
        const auto msg = qFromLittleEndian<std::uint32_t>(head);
        const auto wParam = qFromLittleEndian<std::int32_t>(head + 4);
        const auto lParam = qFromLittleEndian<std::int32_t>(head + 8);
        if (msg != kMsgCopyData) {
            peer->skip(kRecordBytes);
            emit message(msg, wParam, lParam);
            continue;
        }
        if (lParam < 0 || lParam > kMaxCopyDataBytes) {
            peer->abort(); // nothing after it can be framed
            return;
        }
        if (peer->bytesAvailable() < kRecordBytes + lParam)
            return;
        peer->skip(kRecordBytes);
        emit copyData(wParam, peer->read(lParam));
    }
}

} // namespace norv::app
