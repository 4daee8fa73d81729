#pragma once
// The mobile capture app as the practice's computer sees it: a batch of patients with static,
// dynamic, posturology and coupled captures of plausible feet (and a photo), sent over TCP to the
// address and port of the pairing code, as plain bytes, the connection closed at the end.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpSocket;

namespace norv::sim {

struct PhoneBatchOptions {
    QString lastName = "MOBILE";
    QString firstName = "Camille";
    QDateTime when = QDateTime(QDate(2026, 12, 12), QTime(9, 5, 30));
    QString secret;            // carried by each patient when not empty
    QString softVer = "2.1";   // an app that records coupled captures
    int side = 48;             // rows and columns of the frames
    int dynamicFrames = 31;    // per foot, the maximum image included
    int posturoSeconds = 5;
    bool pretty = false;       // indented JSON, as some versions of the app send it
};

// The JSON text of one patient with four measurements: static, dynamic, posturology (10 Hz) and
// a coupled one (plate type 17), one second apart.
QByteArray mobileBatch(const PhoneBatchOptions& options = {});

// The values of the pairing code's text ("IP", "Port", "SecretKey", ...); empty when it does not read.
QString pairingValue(const QString& qrText, const QString& key);

// Sends one batch and closes; the answer comes once, through `finished`.
class MobilePhone : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void send(const QString& host, quint16 port, const QByteArray& bytes, int chunk = 0);

signals:
    void finished(bool ok, const QString& error);

private:
    QPointer<QTcpSocket> socket_;
};

// Blocking: for a process of its own (the simulator's command line), never beside the receiver's
// own event loop.
bool sendBatchBlocking(const QString& host, quint16 port, const QByteArray& bytes, QString* error);

} // namespace norv::sim
