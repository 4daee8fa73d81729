#pragma once
// The main window's mailbox for other programs. Another program reaches a window through a local
// socket named after it (see linkedprograms.h); each message is a record of three little-endian
// 32-bit integers (message, wParam, lParam). A copy-data message (74) carries its data after the
// record: wParam is the record's identifier and lParam the number of bytes that follow.
// Only the user who runs the program can connect.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace norv::app {

inline constexpr std::uint32_t kMsgCopyData = 74;
// A copy-data record carries a path or a short text; anything longer is no message of ours.
inline constexpr std::int32_t kMaxCopyDataBytes = 64 * 1024;

class WindowMessageServer : public QObject {
    Q_OBJECT
public:
    explicit WindowMessageServer(QObject* parent = nullptr);
    ~WindowMessageServer() override;

    // Listens under the window's name; a socket left by a program that died is taken over, one
    // that still answers is not. False when nothing listens.
    bool Listen(const QString& window);
    QString ServerName() const;

signals:
    void message(std::uint32_t msg, std::int32_t wParam, std::int32_t lParam);
    void copyData(std::int32_t identifier, const QByteArray& data);

private:
    void readFrom(QLocalSocket* peer);
    std::unique_ptr<QLocalServer> server_;
};

} // namespace norv::app
