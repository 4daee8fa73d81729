/*
 * Installs at most one family of plate simulator, picked by the PLATE settings, and remembers the
 * pointers it installed so that it can recognise and take back its own later. Each choice releases
 * the previous one before it reads the settings, so a call with the switch off leaves nothing of
 * ours behind. One mutex covers release, build and install as a single step.
 */
#include "simulatedplate.h"

#include "ftdisim.h"
#include "muxsim.h"
#include "vhmsim.h"
#include "walkwaysim.h"
#include "wifiserver.h"
#include "platform/driverboard/driverboard.h"
#include "platform/ini/inifile.h"
#include "platform/mux/mux.h"

#include <QCoreApplication>
#include <QDebug>
#include <mutex>

namespace norv::sim {

namespace {

// What this process's simulated plate put behind the transports.
struct SimulatedPlate {
    std::shared_ptr<SimFtdiBackend> usb;
    std::unique_ptr<RadioBoardWifiServer> wifi;
    std::shared_ptr<DriverBoardSim> driver;
    std::shared_ptr<MuxBoardSim> multiplexer;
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

// The plate names of earlier versions, as the settings reader maps them.
QString currentName(const QString& name)
{
    // Case and surrounding blanks do not matter: "dravo2 " gives VHM48SNX. A name outside the
    // table comes back trimmed and in capitals.
    const QString upper = name.trimmed().toUpper();
    if (upper == "DRAVO")
        return "SNX4848S";
    if (upper == "DRAVO2")
        return "VHM48SNX";
    if (upper == "DRAVO4")
        return "BXEN15";
    if (upper == "ORNEL100")
        return "LUMBRA";
    return upper;
}

// The caller holds plateMutex. Each hook is cleared only while it still holds our own pointer, so
// a backend installed over ours stays in place.
void releaseLocked(SimulatedPlate& p)
{
    if (p.usb && ftdi::installedBackend() == p.usb)
        ftdi::installBackend(nullptr);
    if (p.driver && driverboard::installedBackend() == p.driver)
        driverboard::installBackend(nullptr);
    if (p.multiplexer && mux::installedBackend() == p.multiplexer)
        mux::installBackend(nullptr);
    p = SimulatedPlate{};
}

void plugRadioBoard(SimulatedPlate& p, const IniFile& settings, bool k40)
{
    const int code = settings.readInteger("PLATE", "CODE", 15);
    // Codes 17, 19 and 21 are kept and any other becomes 15, so 18 gives a type 15 board; a K40
    // ignores the code.
    auto board = std::make_shared<RadioBoard>(
        RadioBoardConfig::forType(k40 ? kRadioBoardK40 : code == 17 || code == 19 || code == 21 ? code : 15));
    p.usb = std::make_shared<SimFtdiBackend>();
    p.usb->addBoard(board);
    ftdi::installBackend(p.usb);
    if (settings.readString("PLATE", "Interface").trimmed().toUpper() != "WIFI")
        return;
    const int port = settings.readInteger("wifi", "svr_port", kPlateWifiPort);
    QHostAddress address(settings.readString("wifi", "svr_ip_address").trimmed());
    // An address that does not parse is not loopback either, so it too is replaced by the local
    // host.
    if (!address.isLoopback())
        address = QHostAddress(QHostAddress::LocalHost);
    p.wifi = std::make_unique<RadioBoardWifiServer>(board);
    // The range is tested before the cast, which would wrap 65537 to 1. A failed start is only
    // reported: the USB backend stays installed.
    if (port <= 0 || port > 65535 || !p.wifi->start(quint16(port), address))
        qWarning("simulated plate: no server on %s:%d", qPrintable(address.toString()), port);
}

} // namespace

void chooseSimulatedPlate(const IniFile& settings)
{
    std::lock_guard lock(plateMutex());
    SimulatedPlate& p = plate();
    releaseLocked(p);
    if (!settings.readBool("PLATE", "Simulator", false))
        return;
    // The server's thread must end before the application object goes.
    static bool routine = false;
    // The flag is guarded by plateMutex and set only once an application object exists, so a call
    // made before that leaves the registration to a later one.
    if (!routine && QCoreApplication::instance()) {
        routine = true;
        qAddPostRoutine([] { releaseSimulatedPlate(); });
    }
    const QString name = currentName(settings.readString("PLATE", "NAME"));
    if (name == "SNX4848S") {
        p.multiplexer = std::make_shared<MuxBoardSim>();
        mux::installBackend(p.multiplexer);
    } else if (name == "VHM48SNX" || name == "VHM40PCB" || name == "VHM64PCB") {
        p.driver = std::make_shared<VhmBoardSim>(name == "VHM40PCB" ? 40 : name == "VHM64PCB" ? 64 : 48);
        driverboard::installBackend(p.driver);
    } else if (name == "LUMBRA") {
        p.driver = std::make_shared<WalkwayBoardSim>();
        driverboard::installBackend(p.driver);
    } else {
        // The radio boards, and the plate the automatic selection assumes when none is named.
        plugRadioBoard(p, settings, name == "K40");
    }
}

void releaseSimulatedPlate()
{
    std::lock_guard lock(plateMutex());
    releaseLocked(plate());
}

} // namespace norv::sim
