#pragma once
// One running program per program folder: a lock file, and a local socket on which a second start
// asks the running one to come to the front before it ends.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace norv::app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder`: where the lock and the socket live (the program folder).
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the running instance from now on; false when another one is.
    bool Acquire();
    // From a second start: asks the running instance to come to the front. False when it did not
    // answer.
    bool ActivateRunning();

    QString SocketName() const { return socket_; }

signals:
    // A second start asked this instance to come to the front.
    void activateRequested();

private:
    QString socket_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace norv::app
