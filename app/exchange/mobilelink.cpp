#include "app/exchange/mobilelink.h"

#include "app/exchange/mobilebatch.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace norv::app {

TMobileReceiver::TMobileReceiver(QObject* parent, qsizetype limit)
    : QObject(parent), server_(new QTcpServer(this)), limit_(limit > 0 ? limit : kMobileBatchLimit)
{
    server_->setMaxPendingConnections(1);
    connect(server_, &QTcpServer::newConnection, this, &TMobileReceiver::accept);
    idle_.setSingleShot(true);
    connect(&idle_, &QTimer::timeout, this, [this] { drop("Le mobile ne répond plus : réception abandonnée."); });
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
    idle_.stop();
    if (client_) {
        client_->disconnect(this);
        client_->abort();
        client_->deleteLater();
    }
    client_ = nullptr;
    buffer_.clear();
    server_->close();
}

bool TMobileReceiver::Listening() const { return server_->isListening(); }

quint16 TMobileReceiver::Port() const { return server_->serverPort(); }

void TMobileReceiver::accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (client_) { // one phone at a time: the one being received is kept whole
            socket->abort();
            socket->deleteLater();
            emit refused("Une autre réception est en cours : connexion refusée.");
            continue;
        }
        client_ = socket;
        buffer_.clear();
        idle_.start(IdleMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket != client_)
                return;
            idle_.start(IdleMs);
            const QByteArray bytes = socket->readAll();
            if (buffer_.size() + bytes.size() > limit_) {
                drop(QString("Les données du mobile dépassent %1 Mo : réception abandonnée.").arg(limit_ >> 20));
                return;
            }
            buffer_ += bytes;
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket != client_)
                return;
            buffer_ += socket->readAll();
            idle_.stop();
            client_ = nullptr;
            socket->deleteLater();
            QByteArray bytes;
            bytes.swap(buffer_);
            if (bytes.size() > limit_)
                emit refused(QString("Les données du mobile dépassent %1 Mo : réception abandonnée.").arg(limit_ >> 20));
            else
                emit received(bytes);
        });
    }
}

void TMobileReceiver::drop(const QString& why)
{
    idle_.stop();
    if (QTcpSocket* socket = client_) {
        client_ = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    buffer_.clear();
    emit refused(why);
}

} // namespace norv::app
