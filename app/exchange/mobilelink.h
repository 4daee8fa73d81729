#pragma once
// The port the mobile capture app connects to while the synchronisation window is open: one
// connection at a time, its bytes kept in memory up to a cap, the whole text handed on when the
// phone closes the connection. Nothing is sent back.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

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

    // A connection quiet for this long is dropped, so that a stalled phone cannot hold the port.
    int IdleMs = 60000;

signals:
    // The bytes of one connection, once the phone closed it.
    void received(const QByteArray& bytes);
    // A connection refused or dropped, and why.
    void refused(const QString& why);

private:
    void accept();
    void drop(const QString& why);
    QTcpServer* server_;
    QPointer<QTcpSocket> client_;
    QByteArray buffer_;
    qsizetype limit_;
    QTimer idle_;
};

} // namespace norv::app
