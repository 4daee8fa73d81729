#include "app/exchange/mobilelink.h"

#include "app/exchange/mobilebatch.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace norv::app {

TMobileReceiver::TMobileReceiver(QObject* parent, qsizetype limit)
    : QObject(parent), server_(new QTcpServer(this)), limit_(limit > 0 ? limit : kMobileBatchLimit)
{
    server_->setMaxPendingConnections(MaxClients);
    connect(server_, &QTcpServer::newConnection, this, &TMobileReceiver::accept);
    connect(&sweep_, &QTimer::timeout, this, &TMobileReceiver::sweep);
}

TMobileReceiver::~TMobileReceiver() { Close(); }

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
            s->disconnect(this);
            s->abort();
            s->deleteLater();
        }
    clients_.clear();
    server_->close();
}

bool TMobileReceiver::Listening() const { return server_->isListening(); }

quint16 TMobileReceiver::Port() const { return server_->serverPort(); }

TMobileReceiver::Client* TMobileReceiver::find(QTcpSocket* socket)
{
    const auto it = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.socket == socket; });
    return it == clients_.end() ? nullptr : &*it;
}

qsizetype TMobileReceiver::buffered() const
{
    qsizetype total = 0;
    for (const Client& c : clients_)
        total += c.buffer.size();
    return total;
}

QString TMobileReceiver::tooLarge() const
{
    return QString("Les données du mobile dépassent %1 Mo : réception abandonnée.").arg(limit_ >> 20);
}

void TMobileReceiver::accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (int(clients_.size()) >= std::max(1, MaxClients)) {
            // The place of the connection that brought the least, if it had time to bring more.
            const auto slowest = std::min_element(clients_.begin(), clients_.end(), [](const Client& a, const Client& b) {
                return a.buffer.size() != b.buffer.size() ? a.buffer.size() < b.buffer.size()
                                                          : a.since.elapsed() > b.since.elapsed();
            });
            if (slowest->since.elapsed() < GraceMs) {
                socket->abort();
                socket->deleteLater();
                emit refused("Trop de réceptions en cours : connexion refusée.");
                continue;
            }
            drop(slowest->socket, "Une connexion trop lente a laissé sa place à une autre.");
        }
        Client c;
        c.socket = socket;
        c.since.start();
        c.lastRead.start();
        clients_.push_back(std::move(c));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { finish(socket); });
        if (!sweep_.isActive())
            sweep_.start(std::clamp(std::min(IdleMs, DeadlineMs) / 4, 10, 1000));
    }
}

void TMobileReceiver::read(QTcpSocket* socket)
{
    Client* c = find(socket);
    if (!c)
        return;
    const QByteArray bytes = socket->readAll();
    if (buffered() + bytes.size() > limit_) {
        drop(socket, tooLarge());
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
    const QByteArray rest = socket->readAll();
    const bool over = buffered() + rest.size() > limit_;
    QByteArray bytes;
    if (!over) {
        bytes.swap(c->buffer);
        bytes += rest;
    }
    socket->disconnect(this);
    socket->deleteLater();
    std::erase_if(clients_, [&](const Client& k) { return k.socket == socket || !k.socket; });
    if (clients_.empty())
        sweep_.stop();
    if (over)
        emit refused(tooLarge());
    else
        emit received(bytes);
}

void TMobileReceiver::sweep()
{
    std::vector<std::pair<QTcpSocket*, QString>> late;
    for (const Client& c : clients_) {
        if (c.since.elapsed() > DeadlineMs)
            late.push_back({c.socket, QString("Le mobile envoie trop lentement : réception abandonnée après %1 s.")
                                          .arg(DeadlineMs / 1000.0, 0, 'f', DeadlineMs % 1000 ? 1 : 0)});
        else if (c.lastRead.elapsed() > IdleMs)
            late.push_back({c.socket, "Le mobile ne répond plus : réception abandonnée."});
    }
    for (const auto& [socket, why] : late)
        drop(socket, why);
}

void TMobileReceiver::drop(QTcpSocket* socket, const QString& why)
{
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    std::erase_if(clients_, [&](const Client& c) { return c.socket == socket || !c.socket; });
    if (clients_.empty())
        sweep_.stop();
    emit refused(why);
}

} // namespace norv::app
