#include "linkchoice.h"

#include "bxen15.h"
#include "library/base/liblog.h"
#include "platform/ini/inifile.h"
#include "sim/ftdisim.h"
#include "sim/wifiserver.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <mutex>

namespace norv::link {

namespace {

// The simulated plate of the process: one board, carried by the FTDI backend and the Wi-Fi server.
struct SimulatedPlate {
    std::shared_ptr<sim::RadioBoard> board;
    std::shared_ptr<sim::SimFtdiBackend> usb;
    std::unique_ptr<sim::RadioBoardWifiServer> wifi;
};

std::mutex& plateMutex()
{
    static std::mutex m;
    return m;
}

SimulatedPlate& plate()
{
    static SimulatedPlate p;
    return p;
}

sim::RadioBoardConfig boardConfigFor(const IniFile& settings)
{
    if (settings.readString("PLATE", "NAME").trimmed().toUpper() == "K40")
        return sim::RadioBoardConfig::forType(sim::kRadioBoardK40);
    const int code = settings.readInteger("PLATE", "CODE", 15);
    return sim::RadioBoardConfig::forType(code == 17 || code == 19 || code == 21 ? code : 15);
}

// The simulated plate, made on first use (lock held).
SimulatedPlate& simulatedPlate(const IniFile& settings)
{
    SimulatedPlate& p = plate();
    if (!p.board) {
        p.board = std::make_shared<sim::RadioBoard>(boardConfigFor(settings));
        p.usb = std::make_shared<sim::SimFtdiBackend>();
        p.usb->addBoard(p.board);
        // The server's thread must end before the application object goes.
        static bool routine = false;
        if (!routine && QCoreApplication::instance()) {
            routine = true;
            qAddPostRoutine([] { ResetSimulatedPlate(); });
        }
    }
    return p;
}

} // namespace

bool SimulatorEnabled(const IniFile& settings) { return settings.readBool("PLATE", "Simulator", false); }

std::shared_ptr<ftdi::Backend> FtdiBackendFor(const IniFile& settings)
{
    if (auto installed = ftdi::installedBackend())
        return installed;
    if (SimulatorEnabled(settings)) {
        std::lock_guard lock(plateMutex());
        return simulatedPlate(settings).usb;
    }
    return ftdi::makeLibftdiBackend();
}

QString WifiServerAddressFor(const IniFile& settings)
{
    const QString address = settings.readString("wifi", "svr_ip_address").trimmed();
    if (SimulatorEnabled(settings) && (address.isEmpty() || !QHostAddress(address).isLoopback()))
        return QHostAddress(QHostAddress::LocalHost).toString();
    return address;
}

quint16 WifiServerPortFor(const IniFile& settings)
{
    const int port = settings.readInteger("wifi", "svr_port", kDefaultWifiPort);
    return port > 0 && port < 65536 ? quint16(port) : kDefaultWifiPort;
}

bool ApplyWifiSettings(TBXEN15& link, const IniFile& settings)
{
    const QString address = WifiServerAddressFor(settings);
    const quint16 port = WifiServerPortFor(settings);
    bool ok = address.isEmpty() || link.SetServerAddress(address);
    link.SetServerPort(port);
    if (SimulatorEnabled(settings)) {
        std::lock_guard lock(plateMutex());
        SimulatedPlate& p = simulatedPlate(settings);
        if (!p.wifi || !p.wifi->listening() || p.wifi->port() != port) {
            p.wifi = std::make_unique<sim::RadioBoardWifiServer>(p.board);
            if (!p.wifi->start(port, QHostAddress(address))) {
                lib::DebugTrace(QString("simulated plate: no server on %1:%2").arg(address).arg(port));
                ok = false;
            }
        }
    }
    return ok;
}

void ResetSimulatedPlate()
{
    std::lock_guard lock(plateMutex());
    SimulatedPlate& p = plate();
    p.wifi.reset();
    p.usb.reset();
    p.board.reset();
}

} // namespace norv::link
