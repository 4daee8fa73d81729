/*
 * Receives batches over TCP, one per connection, the peer's disconnection marking the end.
 * accept() moves waiting connections into clients_ while there is room, read() gathers and checks
 * their bytes, and finish() gives the verdict through the received or refused signal. sweep() runs
 * on a timer and drops the silent and the overlong ones. Each path that ends a client goes through
 * remove(), and a pointer into clients_ must not be used after it.
 */
#include "app/exchange/mobilelink.h"

#include "app/exchange/mobilebatch.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace norv::app {

namespace {

// What a connection may hold before it is read: one waiting its turn keeps the rest of its bytes
// in the network's buffers, not here.
constexpr qint64 kMobileReadChunk = qint64(1) << 20;
// Connections accepted and waiting for a place; more wait in the system's queue.
constexpr int kMobileWaiting = 8;

// Builds its sockets itself so that the read buffer is bounded before the descriptor is attached;
// a waiting connection then holds at most kMobileReadChunk here. The socket must be handed to
// addPendingConnection, or nextPendingConnection would not return it.
class PausedServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setReadBufferSize(kMobileReadChunk);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        addPendingConnection(socket);
    }
};

} // namespace

// A limit of 0 or less means kMobileBatchLimit.
TMobileReceiver::TMobileReceiver(QObject* parent, qsizetype limit)
    : QObject(parent), server_(new PausedServer(this)), limit_(limit > 0 ? limit : kMobileBatchLimit)
{
    server_->setMaxPendingConnections(kMobileWaiting);
    connect(server_, &QTcpServer::newConnection, this, &TMobileReceiver::accept);
    connect(&sweep_, &QTimer::timeout, this, &TMobileReceiver::sweep);
}

TMobileReceiver::~TMobileReceiver() { Close(); }

// Closes what was open first, so it can be called again with another address or port; clients
// still sending are then dropped without a signal.
bool TMobileReceiver::Listen(const QHostAddress& address, quint16 port)
{
    Close();
    Error.clear();
    if (address.isNull()) {
        Error = "Adresse IP du PC invalide.";
        return false;
    }
    if (!server_->listen(address, port)) {
        Error = QString("Impossible d'écouter sur %1:%2 (%3).").arg(address.toString()).arg(port).arg(server_->errorString());
        return false;
    }
    return true;
}

void TMobileReceiver::Close()
{
    sweep_.stop();
    for (Client& c : clients_)
        if (QTcpSocket* s = c.socket) {
            // Disconnected before the abort, which would otherwise emit disconnected and bring
            // finish() into the list being walked.
            s->disconnect(this);
            s->abort();
            s->deleteLater();
        }
    clients_.clear();
    while (QTcpSocket* s = server_->nextPendingConnection()) {
        s->abort();
        s->deleteLater();
    }
    server_->close();
}

bool TMobileReceiver::Listening() const { return server_->isListening(); }

quint16 TMobileReceiver::Port() const { return server_->serverPort(); }

// The pointer holds only until clients_ next grows or shrinks. Null means the client is already
// gone, and the handlers then do nothing.
TMobileReceiver::Client* TMobileReceiver::find(QTcpSocket* socket)
{
    const auto it = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.socket == socket; });
    return it == clients_.end() ? nullptr : &*it;
}

QString TMobileReceiver::tooLarge() const
{
    return QString("Les données du mobile dépassent %1 Mo : réception abandonnée.").arg(limit_ >> 20);
}

void TMobileReceiver::accept()
{
    // At least one place exists whatever MaxClients says. When all are taken, evict() must free
    // one, or the connection goes on waiting.
    while (server_->hasPendingConnections() && (int(clients_.size()) < std::max(1, MaxClients) || evict()))
        take(server_->nextPendingConnection());
    // The sweep also gives a place to a connection that waits.
    if (!sweep_.isActive() && (!clients_.empty() || server_->hasPendingConnections()))
        sweep_.start(std::clamp(std::min({IdleMs, DeadlineMs, std::max(GraceMs, 1)}) / 4, 10, 1000));
}

void TMobileReceiver::take(QTcpSocket* socket)
{
    if (!socket)
        return;
    Client c;
    c.socket = socket;
    c.since.start();
    c.lastRead.start();
    c.paceSince.start();
    // Without a Key no check is made, and only size and time limit the connection.
    if (!Key.isEmpty())
        c.check = std::make_unique<TMobileKeyCheck>(Key);
    clients_.push_back(std::move(c));
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { finish(socket); });
    // What came while it waited, and its end if it came too.
    if (socket->bytesAvailable() > 0)
        read(socket);
    // read() may have dropped the client, hence the new search. A socket that closed while waiting
    // emitted disconnected before it was connected here, so finish() is called by hand.
    if (find(socket) && socket->state() != QAbstractSocket::ConnectedState)
        finish(socket);
}

bool TMobileReceiver::evict()
{
    // Among those that had time to show their pace, the one that brought the least lately.
    auto pace = [](const Client& c) { return c.paced ? c.pace : c.buffer.size(); };
    // Clients younger than GraceMs are spared; at equal pace the one silent longest goes. If none
    // is old enough, nobody is removed.
    Client* slowest = nullptr;
    for (Client& c : clients_)
        if (c.since.elapsed() >= GraceMs &&
            (!slowest || pace(c) < pace(*slowest) ||
             (pace(c) == pace(*slowest) && c.lastRead.elapsed() > slowest->lastRead.elapsed())))
            slowest = &c;
    if (!slowest)
        return false;
    remove(slowest->socket);
    emit refused("Une connexion trop lente a laissé sa place à une autre.");
    return true;
}

void TMobileReceiver::read(QTcpSocket* socket)
{
    Client* c = find(socket);
    if (!c)
        return;
    // Size and key are checked before the bytes are kept, so the buffer never passes limit_. Each
    // drop() is followed by a return because it destroys the client c points to.
    const QByteArray bytes = socket->readAll();
    // Over its own share: this connection goes, not another one.
    if (c->buffer.size() + bytes.size() > limit_) {
        drop(socket, tooLarge());
        return;
    }
    if (c->check && !c->check->Feed(bytes)) {
        drop(socket, c->check->Error);
        return;
    }
    c->buffer += bytes;
    if (!bytes.isEmpty())
        c->lastRead.start();
}

void TMobileReceiver::finish(QTcpSocket* socket)
{
    Client* c = find(socket);
    if (!c)
        return;
    // Bytes may still sit in the socket when the end is signalled; they count for the limit and
    // the key like the others.
    const QByteArray rest = socket->readAll();
    QString why;
    if (c->buffer.size() + rest.size() > limit_)
        why = tooLarge();
    else if (c->check && (!c->check->Feed(rest) || !c->check->Complete()))
        why = c->check->Error;
    QByteArray bytes;
    if (why.isEmpty()) {
        // Taken out of the client before remove() destroys it. The signal comes after, when its
        // place is already free.
        bytes.swap(c->buffer);
        bytes += rest;
    }
    remove(socket);
    if (why.isEmpty())
        emit received(bytes);
    else
        emit refused(why);
    accept();
}

void TMobileReceiver::sweep()
{
    // Collected first and removed afterwards, because remove() erases from the list this loop
    // walks.
    std::vector<std::pair<QTcpSocket*, QString>> late;
    for (Client& c : clients_) {
        if (c.paceSince.elapsed() >= GraceMs) {
            // The pace is what came since the last mark: a buffer grown from 300000 to 450000
            // bytes gives 150000, and 450000 becomes the new mark.
            c.pace = c.buffer.size() - c.paceMark;
            c.paceMark = c.buffer.size();
            c.paceSince.start();
            c.paced = true;
        }
        // Counted from the start whatever arrives, while the idle limit starts again with each
        // read. A DeadlineMs of 1500 is shown as 1.5 s, one of 90000 as 90 s.
        if (c.since.elapsed() > DeadlineMs)
            late.push_back({c.socket, QString("Le mobile envoie trop lentement : réception abandonnée après %1 s.")
                                          .arg(DeadlineMs / 1000.0, 0, 'f', DeadlineMs % 1000 ? 1 : 0)});
        else if (c.lastRead.elapsed() > IdleMs)
            late.push_back({c.socket, "Le mobile ne répond plus : réception abandonnée."});
    }
    for (const auto& [socket, why] : late) {
        remove(socket);
        emit refused(why);
    }
    accept();
    if (clients_.empty() && !server_->hasPendingConnections())
        sweep_.stop();
}

// Signals are cut before the abort so that finish() does not run for a dropped client. deleteLater
// is needed because the call may come from one of the socket's own signals.
void TMobileReceiver::remove(QTcpSocket* socket)
{
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    std::erase_if(clients_, [&](const Client& c) { return c.socket == socket || !c.socket; });
}

// The reason is taken by value: read() passes the Error held by the client's own check, which
// remove() destroys before the signal is emitted.
void TMobileReceiver::drop(QTcpSocket* socket, QString why)
{
    remove(socket);
    emit refused(why);
    accept();
}

} // namespace norv::app
