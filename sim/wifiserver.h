#pragma once
// The simulated plate's Wi-Fi server: a TCP server on the loopback address that carries a radio
// board, as a plate does on its own network. It runs in a thread of its own, so that the board
// keeps sending while the host's thread waits. One client at a time; a new client replaces the
// previous one.
#include "radioboard.h"

#include <QHostAddress>
#include <memory>

namespace norv::sim {

constexpr quint16 kPlateWifiPort = 5001;

class RadioBoardWifiServer {
public:
    explicit RadioBoardWifiServer(std::shared_ptr<RadioBoard> board);
    ~RadioBoardWifiServer();
    RadioBoardWifiServer(const RadioBoardWifiServer&) = delete;
    RadioBoardWifiServer& operator=(const RadioBoardWifiServer&) = delete;

    // Listens on `address`:`port` (port 0: any free port); true once listening.
    bool start(quint16 port = kPlateWifiPort, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    void stop();
    bool listening() const;
    quint16 port() const;
    // Clients accepted so far.
    int connections() const;
    // Closes the client's connection, as a plate that goes out of reach.
    void dropClient();
    std::shared_ptr<RadioBoard> board() const { return board_; }

private:
    struct Impl;
    std::shared_ptr<RadioBoard> board_;
    std::unique_ptr<Impl> d_;
};

} // namespace norv::sim
