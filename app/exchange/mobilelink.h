#pragma once
// The port the mobile capture app connects to while the synchronisation window is open: a few
// connections at once, each one's bytes kept in memory under a cap shared by all, the whole text
// handed on when the phone closes its connection. Nothing is sent back.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace norv::app {

class TMobileReceiver : public QObject {
    Q_OBJECT
public:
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
    // Connections received at once: a peer that holds one does not keep the phone out. When all
    // are taken, the one that brought the least leaves its place to the newcomer.
    int MaxClients = 4;
    // ... once it had this long to show its pace.
    int GraceMs = 2000;

signals:
    // The bytes of one connection, once the phone closed it.
    void received(const QByteArray& bytes);
    // A connection refused or dropped, and why.
    void refused(const QString& why);

private:
    struct Client {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        QElapsedTimer since, lastRead;
    };
    void accept();
    void read(QTcpSocket* socket);
    void finish(QTcpSocket* socket);
    void sweep();
    Client* find(QTcpSocket* socket);
    void drop(QTcpSocket* socket, const QString& why);
    qsizetype buffered() const;
    QString tooLarge() const;
    QTcpServer* server_;
    std::vector<Client> clients_;
    qsizetype limit_;
    QTimer sweep_;
};

} // namespace norv::app
