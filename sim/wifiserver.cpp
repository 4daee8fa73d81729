/*
 * Bridges a RadioBoard to one TCP client from a private thread. Bytes the client sends go to
 * board->receive(), and pump() writes the board's pending output back, after each reception and on
 * a timer tick. The server, timer and client live in that thread, so start(), stop() and
 * dropClient() post lambdas to `control` and block until they have run; calling them from the
 * server thread itself would deadlock. The atomics let other threads read the status without that
 * round trip.
 */
#include "wifiserver.h"

#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <vector>

namespace norv::sim {

namespace {
constexpr int kPumpIntervalMs = 2;
constexpr std::size_t kPiece = 65536;
} // namespace

struct RadioBoardWifiServer::Impl {
    QThread thread;
    QObject* control = nullptr; // lives in `thread`: the target of the calls made from outside
    QObject* context = nullptr; // made in `thread`: parent of the server, the timer and the client
    QTcpServer* server = nullptr;
    // Turns null by itself once deleteLater() has destroyed a disconnected socket, so pump() and
    // the lambdas need only test it.
    QPointer<QTcpSocket> client;
    // Not reset by stop(), so the count runs on across restarts.
    std::atomic<int> connections{0};
    std::atomic<quint16> port{0};
    std::atomic<bool> listening{false};

    // Sends what the board has to the client (server thread).
    void pump(RadioBoard& board)
    {
        std::vector<std::uint8_t> piece(kPiece);
        while (client && client->state() == QAbstractSocket::ConnectedState && board.pending() > 0) {
            const std::size_t n = board.take(piece.data(), piece.size());
            if (n == 0)
                break;
            client->write(reinterpret_cast<const char*>(piece.data()), qint64(n));
        }
    }
};

RadioBoardWifiServer::RadioBoardWifiServer(std::shared_ptr<RadioBoard> board)
    : board_(std::move(board)), d_(std::make_unique<Impl>())
{
}

RadioBoardWifiServer::~RadioBoardWifiServer() { stop(); }

bool RadioBoardWifiServer::start(quint16 port, const QHostAddress& address)
{
    // Makes a restart possible: any earlier thread is joined before a new `control` is made.
    stop();
    d_->control = new QObject;
    d_->control->moveToThread(&d_->thread);
    d_->thread.start();
    Impl* d = d_.get();
    RadioBoard* board = board_.get();
    // Raw `d` and `board` may be captured because stop(), also run by the destructor, joins the
    // thread before either member is released.
    QMetaObject::invokeMethod(
        d->control,
        [d, board, port, address] {
            d->context = new QObject;
            d->server = new QTcpServer(d->context);
            QObject::connect(d->server, &QTcpServer::newConnection, d->context, [d, board] {
                while (QTcpSocket* next = d->server->nextPendingConnection()) {
                    if (d->client) {
                        d->client->abort();
                        d->client->deleteLater();
                    }
                    d->client = next;
                    ++d->connections;
                    // Purged before readyRead is connected, so the new connection does not start
                    // with bytes left from the previous one.
                    board->purgeInput();
                    board->purgeOutput();
                    QObject::connect(next, &QTcpSocket::readyRead, next, [d, board, next] {
                        const QByteArray bytes = next->readAll();
                        board->receive(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
                        d->pump(*board);
                    });
                    QObject::connect(next, &QTcpSocket::disconnected, next, &QObject::deleteLater);
                }
            });
            auto* timer = new QTimer(d->context);
            timer->setTimerType(Qt::PreciseTimer);
            // Sends what the board produces between receptions, when no readyRead would trigger
            // pump().
            QObject::connect(timer, &QTimer::timeout, d->context, [d, board] { d->pump(*board); });
            timer->start(kPumpIntervalMs);
            d->listening = d->server->listen(address, port);
            d->port = d->server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return d_->listening;
}

void RadioBoardWifiServer::stop()
{
    if (!d_->control)
        return;
    Impl* d = d_.get();
    QMetaObject::invokeMethod(
        d->control,
        [d] {
            if (d->client)
                d->client->abort();
            // Deleted inside the thread, since sockets and timers must be destroyed where they
            // live.
            delete d->context; // the server, the timer and the client go with it
            d->context = nullptr;
            d->server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    d_->thread.quit();
    d_->thread.wait();
    // Only after wait(): no event can reach it any more, so this thread may delete it.
    delete d_->control;
    d_->control = nullptr;
    d_->listening = false;
}

bool RadioBoardWifiServer::listening() const { return d_->listening; }

quint16 RadioBoardWifiServer::port() const { return d_->port; }

int RadioBoardWifiServer::connections() const { return d_->connections; }

void RadioBoardWifiServer::dropClient()
{
    if (!d_->control)
        return;
    Impl* d = d_.get();
    QMetaObject::invokeMethod(
        d->control,
        [d] {
            if (d->client)
                d->client->disconnectFromHost();
        },
        Qt::BlockingQueuedConnection);
}

} // namespace norv::sim
