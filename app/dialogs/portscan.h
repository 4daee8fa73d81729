#pragma once
// The search for the posturology platform over the serial ports: each port is opened in turn on a
// worker thread and asked for the platform's status; the first that answers ends the search.
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

class QSerialPort;
class QThread;

namespace norv::app {

class PortScan : public QObject {
    Q_OBJECT
public:
    // Ports by name or system location, tried in this order.
    explicit PortScan(QStringList ports, QObject* parent = nullptr);
    ~PortScan() override; // cancels and waits for the worker

    // The serial ports of the system.
    static QStringList SystemPorts();
    // Whether a platform answers the status request on an open port.
    static bool PlatformAnswers(QSerialPort& port);

    void start();
    void cancel() { cancel_ = true; }
    bool running() const;

signals:
    void trying(const QString& port, int index, int count);
    // The port where a platform answered, or empty (none answered, or cancelled).
    void finished(const QString& port);

private:
    QStringList ports_;
    std::atomic_bool cancel_{false};
    std::unique_ptr<QThread> thread_;
};

} // namespace norv::app
