/*
 * Tries the ports in order on a worker thread and sends each a status request. start launches the
 * thread; trying comes before each port and finished once at the end, both emitted from the
 * worker, so receivers living in another thread get them queued by default. cancel_ is the flag
 * shared by the threads: it is tested between ports, so a cancel takes effect only after the port
 * in hand.
 */
#include "app/dialogs/portscan.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>

namespace norv::app {

namespace {
constexpr int kStatusLength = 35;
constexpr int kReplyWindowMs = 350;
} // namespace

PortScan::PortScan(QStringList ports, QObject* parent) : QObject(parent), ports_(std::move(ports)) {}

PortScan::~PortScan()
{
    // The worker uses members of this object, so it must have ended before they go. Cancelling
    // first limits the wait to the port being tried.
    cancel_ = true;
    if (thread_)
        thread_->wait();
}

QStringList PortScan::SystemPorts()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    return names;
}

bool PortScan::PlatformAnswers(QSerialPort& port)
{
    // Drops bytes already buffered, which would otherwise count towards the reply.
    port.clear();
    if (port.write("ST\r", 3) != 3 || !port.waitForBytesWritten(1000))
        return false;
    QByteArray reply;
    // Each chunk restarts the reply window, as the platform sends its status in pieces.
    while (reply.size() < kStatusLength && port.waitForReadyRead(kReplyWindowMs))
        reply += port.readAll();
    if (reply.size() < kStatusLength)
        return false;
    bool ok = false;
    // Length alone is no proof: the three characters from offset 28 must read as a hexadecimal
    // number. "01F" passes, "0G1" does not.
    reply.mid(28, 3).toInt(&ok, 16);
    return ok;
}

bool PortScan::running() const { return thread_ && thread_->isRunning(); }

void PortScan::start()
{
    if (running())
        return;
    cancel_ = false;
    thread_.reset(QThread::create([this] {
        QString found;
        for (int i = 0; i < ports_.size() && !cancel_ && found.isEmpty(); ++i) {
            emit trying(ports_[i], i, int(ports_.size()));
            QSerialPort port;
            port.setPortName(ports_[i]);
            if (!port.open(QIODevice::ReadWrite))
                continue; // a port that does not open is skipped
            port.setBaudRate(57600);
            port.setDataBits(QSerialPort::Data8);
            port.setParity(QSerialPort::NoParity);
            port.setStopBits(QSerialPort::OneStop);
            if (PlatformAnswers(port))
                found = ports_[i];
            port.close();
        }
        emit finished(cancel_ ? QString() : found);
    }));
    thread_->start();
}

} // namespace norv::app
