#pragma once
// The port the mobile capture app connects to while the synchronisation window is open: a few
// connections read at once, each under a share of its own, the others waiting their turn; with a
// key, a connection is dropped at the first byte that shows it is not the phone's, and only a
// whole keyed batch is handed on when the phone closes its connection. Nothing is sent back.
#include "app/exchange/mobilekey.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace norv::app {

class TMobileReceiver : public QObject {
    Q_OBJECT
public:
    // `limit` is each connection's share: the most one batch may bring.
    explicit TMobileReceiver(QObject* parent = nullptr, qsizetype limit = 0);
    ~TMobileReceiver() override;

    // Listens on that address only (any earlier listening stops); false with `Error` in French.
    bool Listen(const QHostAddress& address, quint16 port);
    void Close();
    bool Listening() const;
    quint16 Port() const;
    QString Error;

    // A connection quiet for this long is dropped.
    int IdleMs = 20000;
    // A connection that has not brought its whole batch by then is dropped, however steadily it
    // trickles: a peer cannot hold a place by sending a byte now and then.
    int DeadlineMs = 120000;
    // Connections read at once; the memory held is at most this many shares. Others wait, paused,
    // and while one waits, the connection that brought the least over the last `GraceMs` leaves
    // its place: a peer that holds one without sending does not keep the phone out.
    int MaxClients = 4;
    // ... once it had this long to show its pace.
    int GraceMs = 2000;
    // The pairing key: when set, only batches that carry it in every patient are handed on.
    QString Key;

signals:
    // The bytes of one connection, once the phone closed it.
    void received(const QByteArray& bytes);
    // A connection refused or dropped, and why.
    void refused(const QString& why);

private:
    struct Client {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        QElapsedTimer since, lastRead, paceSince;
        qsizetype paceMark = 0, pace = 0; // bytes brought over the last whole pace window
        bool paced = false;
        std::unique_ptr<TMobileKeyCheck> check;
    };
    void accept();
    void take(QTcpSocket* socket);
    bool evict();
    void remove(QTcpSocket* socket);
    void read(QTcpSocket* socket);
    void finish(QTcpSocket* socket);
    void sweep();
    Client* find(QTcpSocket* socket);
    void drop(QTcpSocket* socket, QString why); // `why` by value: it may live in what is dropped
    QString tooLarge() const;
    QTcpServer* server_;
    std::vector<Client> clients_;
    qsizetype limit_;
    QTimer sweep_;
};

} // namespace norv::app
