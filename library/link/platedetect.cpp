// Detection of the configured plate: the interface preparation, then the search of the model in
// the catalogue and the opening of its family's electronics.
#include "plate.h"

#include "bxen15.h"
#include "driverboardrequests.h"
#include "linkchoice.h"
#include "muxlibrary.h"
#include "pump.h"
#include "vhmboard.h"
#include "walkwayboard.h"
#include "wifinetwork.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <vector>

namespace norv::link {

namespace {

constexpr int kNameLength = 20;
constexpr int kWifiMatrixWaitMs = 10000;
constexpr int kWifiPollMs = 20;
constexpr int kProgressStepMs = 250;
constexpr int kWarmUpReadMs = 100;
// Modules of a walkway board whose cells still fit the plate's 16-bit cell count.
constexpr int kMaxWalkModules = 15;
constexpr int kWalkModuleSide = 64;

const char* const kCancelledText = "Détection de la plaque annulée.";

int expectedMatrix(int type)
{
    switch (type) {
    case kTypeVhm40Pcb: return 40;
    case kTypeVhm64Pcb: return 64;
    default: return 48;
    }
}

void settle(int ms) { DriverBoards().settle(ms); }

void report(const DetectControl& control, const QString& step, int elapsedMs, int totalMs)
{
    if (control.progress)
        control.progress(DetectProgress{step, elapsedMs, totalMs});
}

bool cancelledBy(const DetectControl& control) { return control.cancelled && control.cancelled(); }

QString usbFailure(int code, int expected)
{
    switch (code) {
    case -10: return QString("L'électronique branchée n'est pas du type attendu (%1).").arg(expected);
    case -24: return "L'identification de l'électronique est illisible.";
    default: return "Aucune électronique de plaque ne répond sur l'USB.";
    }
}

// One image asked for and read, so that the board's first image, which is not a good one, is gone.
void warmUpRead(const DriverHandle& pipe, int side)
{
    std::vector<std::uint8_t> scratch(std::size_t(side) * std::size_t(side));
    if (ScanRequest(pipe))
        pipe->read(scratch, kWarmUpReadMs);
}

void takeDriverVersions(TPlate& plate, const DriverHandle& pipe)
{
    BoardVersion version;
    if (!ReadVersion(pipe, version))
        return;
    plate.FpgaVersion = version.fpga();
    plate.FirmwareVersion = version.firmware();
}

} // namespace

int InitInterface()
{
    if (gInterfaceKind == 2 && gModelIndex == kTypeSnx4848s) {
        QString error;
        // Loaded before the earlier copy goes, so that an open board keeps its library.
        std::unique_ptr<TMuxLibrary> mux = TMuxLibrary::Load(MuxLibraryPath(), &error);
        gMux = std::move(mux);
        if (!gMux) {
            lib::DebugOut(error);
            ui::messageBox("HmMuxUsb load error", "NorvBox", ui::Buttons::Ok, ui::Icon::Error);
            return -4;
        }
        return 1;
    }
    if (gInterfaceKind == 2 && (IsDriverBoard(gModelIndex) || gModelIndex == kTypeLumbra))
        return 1;
    if (!IsRadioBoard(gModelIndex)) {
        ui::messageBox("Type interface inconnue\n\rUnkown interface type", "NorvBox", ui::Buttons::Ok,
                       ui::Icon::Warning);
        return -1;
    }
    // A link of an earlier start closes with its object.
    gBXEN15 = std::make_unique<TBXEN15>(FtdiBackendFor(IniFile(lib::SettingsFilePath())));
    if (gInterfaceKind == 3 && !gBXEN15->IsOpen)
        gBXEN15->IsWifi = true;
    return 1;
}

int TPlate::fail(int code, const QString& why)
{
    DetectMessage = why;
    lib::DebugOut(why);
    return code;
}

void TPlate::closeBeforeDetect()
{
    // Electronics left open by an earlier detection are opened anew, never a second time.
    ClosePipe(Handle);
    ClosePipe(InfoHandle);
    if (gBXEN15) {
        if (gBXEN15->Socket)
            gBXEN15->CloseWifi();
        if (gBXEN15->HasUsbDevice())
            gBXEN15->CloseUsb();
        gBXEN15->IsOpen = false;
    }
    Opened = false;
    Running = false;
}

int TPlate::Detect(const QString& name, db::Table& plates, const DetectControl& control)
{
    DetectMessage.clear();
    const QString key = name.left(kNameLength);
    if (key.isEmpty() || !plates.isOpen() || !plates.locate(QStringList{"Name"}, {key}, true)) {
        closeBeforeDetect();
        *this = TPlate(); // nothing of an earlier detection survives
        return fail(-1, QString("La plaque « %1 » n'est pas dans le catalogue des plaques.").arg(key));
    }
    const int type = plates.asInteger("ID_Pla");
    const bool muxStillOpen = Opened && PlateType == kTypeSnx4848s && type == kTypeSnx4848s;
    if (!muxStillOpen) {
        closeBeforeDetect();
        GhostList.clear();
    }
    Threshold = 0;
    FpgaVersion = FirmwareVersion = -1;
    NewFirmware = LargeMemory = false;
    LoadFromRow(plates);

    switch (PlateType) {
    case kTypeSnx4848s: return detectMux(muxStillOpen);
    case kTypeVhm48Snx:
    case kTypeVhm40Pcb:
    case kTypeVhm64Pcb: return detectDriverBoard();
    case kTypeLumbra: return detectWalkway();
    case kTypeBxen15:
    case kTypeK40: return detectRadio(plates, control);
    default:
        return fail(-1, QString("Le modèle %1 n'a pas d'électronique que cette bibliothèque sache piloter.").arg(Name));
    }
}

int TPlate::detectMux(bool wasOpen)
{
    ScaleImages = true;
    MaxFrequency = 150;
    ElectronicsCode = kSnxElectronicsCode;
    if (wasOpen) {
        Opened = true;
        return 1;
    }
    if (!gMux)
        return fail(-1, "La bibliothèque du multiplexeur n'est pas chargée.");
    const int result = gMux->muxTest() == 0 ? 1 : -5;
    if (result == 1)
        LoadGhostTable();
    Opened = result == 1;
    if (result != 1)
        return fail(result, "L'électronique du multiplexeur ne répond pas.");
    return 1;
}

int TPlate::detectDriverBoard()
{
    int size = OpenDriverBoard();
    if (size <= 0) {
        settle(100);
        size = OpenDriverBoard();
    }
    if (size > 0) {
        warmUpRead(Handle, size);
        ClosePipe(Handle);
        settle(150);
        size = OpenDriverBoard();
        settle(200);
        if (size <= 0) {
            settle(200);
            size = OpenDriverBoard();
        }
    }
    Opened = size > 0;
    ScaleImages = true;
    if (!Opened)
        return fail(-1, size == -2 ? QString("La carte de la plaque ne répond pas.")
                                   : QString("Aucune carte de plaque n'est branchée."));
    const int expected = expectedMatrix(PlateType);
    if (size != expected) {
        ClosePipe(Handle);
        Opened = false;
        return fail(-1, QString("La carte répond avec une matrice de %1 x %1 au lieu de %2 x %2.").arg(size).arg(expected));
    }
    NbCapX = NbCapY = std::uint16_t(size);
    CellCount = std::uint16_t(size * size);
    MaxFrequency = 250;
    Threshold = std::uint8_t(ReadBoardThreshold());
    gWalkModules = 1;
    gWalkThreshold = Threshold;
    gOffsetLevels[0] = 180;
    gElectrodeLevels[0] = 170;
    if (PlateType == kTypeVhm48Snx)
        LoadGhostTable();
    takeDriverVersions(*this, Handle);
    return 1;
}

int TPlate::detectWalkway()
{
    ScaleImages = true;
    if (OpenWalkwayBoard(Handle, InfoHandle) != 1)
        return fail(-1, "La carte du tapis de marche ne s'ouvre pas.");
    settle(200);
    ReadLevels();
    settle(200);
    std::array<std::uint8_t, 4> config{};
    const bool read = ReadBoardMemory(Handle, kWalkConfigAddress, config);
    if (!read || config[1] == 0 || config[1] > kMaxWalkModules) {
        CloseWalkwayBoard(Handle, InfoHandle);
        return fail(-1, "La carte du tapis de marche ne donne pas sa configuration.");
    }
    gWalkModules = config[1];
    gWalkGeneration = config[2] == 2 ? 2 : 1;
    LargeMemory = gWalkGeneration == 2;
    gWalkThreshold = config[3];
    NbCapX = std::uint16_t(kWalkModuleSide * gWalkModules);
    NbCapY = kWalkModuleSide;
    CellCount = std::uint16_t(NbCapX * kWalkModuleSide);
    Opened = true;
    takeDriverVersions(*this, InfoHandle);
    return 1;
}

void TPlate::takeRadioVersions()
{
    const int fpga = gBXEN15->Fpga;
    FpgaVersion = fpga >= 0 ? (fpga >> 8) * 100 + (fpga & 0xFF) : -1;
    FirmwareVersion = gBXEN15->Firmware;
    NewFirmware = gBXEN15->NewFirmware;
}

int TPlate::detectRadio(db::Table& plates, const DetectControl& control)
{
    MaxFrequency = 250;
    ScaleImages = true;
    if (!gBXEN15)
        return fail(-1, "Le lien de l'électronique radio n'a pas été préparé.");
    const int result = gBXEN15->IsWifi ? detectRadioWifi(plates, control) : detectRadioUsb(plates);
    if (result != 1)
        return result;
    Opened = true;
    // The table load gave the catalogue's rate; the radio boards run at up to 250 images a second.
    MaxFrequency = 250;
    takeRadioVersions();
    return 1;
}

int TPlate::detectRadioUsb(db::Table& plates)
{
    const int expected = ConfiguredBoardCode();
    const int index = gBXEN15->FindUsbDevice(expected);
    if (index < 0)
        return fail(index, usbFailure(index, expected));
    PumpMessages(200);
    ElectronicsCode = gBXEN15->OpenUsb(index);
    if (!gBXEN15->IsOpen)
        return fail(-3, "L'électronique a été trouvée mais le lien USB ne s'est pas ouvert.");
    CellCount = std::uint16_t(gBXEN15->Rows * gBXEN15->Columns);
    if (ElectronicsCode != kBoardTypeK40)
        LoadById(kTypeBxen15, plates);
    return 1;
}

int TPlate::detectRadioWifi(db::Table& plates, const DetectControl& control)
{
    const QString settingsPath = lib::SettingsFilePath();
    const IniFile ini(settingsPath);
    gPlateNetwork.ReadPlateNetworkSettings(settingsPath, kWifiSection, kNetworkNameKey);
    if (!ApplyWifiSettings(*gBXEN15, ini))
        lib::DebugOut("wifi : adresse du serveur refusée, " + gBXEN15->ServerAddress() + " gardée");
    // The simulated plate answers on the loopback address: there is no network to join.
    const bool simulated = SimulatorEnabled(ini);
    const int joinMs = simulated ? 0 : JoinProgress{}.totalMs;
    const int totalMs = joinMs + kWifiMatrixWaitMs;
    if (!simulated) {
        gPlateNetwork.ReadAdapterSettings(lib::gDataPath);
        const QString step = QString("Connexion au réseau Wi-Fi « %1 » de la plaque…").arg(gPlateNetwork.NetworkName);
        JoinControl join;
        join.progress = [&](const JoinProgress& p) { report(control, step, p.elapsedMs, totalMs); };
        join.cancelled = control.cancelled;
        if (gPlateNetwork.JoinPlateNetwork(join) == JoinResult::Cancelled)
            return fail(-1, kCancelledText);
        if (!gPlateNetwork.Connected)
            return fail(-1, QString("L'ordinateur n'a pas rejoint le réseau Wi-Fi « %1 » de la plaque.")
                                .arg(gPlateNetwork.NetworkName));
    }

    try {
        gBXEN15->OpenWifi();
    } catch (...) {
        lib::DebugOut("wifi_Init_Interface Exception");
    }
    const QString step = QString("Connexion à la plaque (%1)…").arg(gBXEN15->ServerAddress());
    QElapsedTimer clock;
    clock.start();
    bool cancelled = false;
    qint64 reported = -1;
    report(control, step, joinMs, totalMs);
    PumpUntil(
        [&] {
            if (gBXEN15->ImageBytes != -1)
                return true;
            // A connection that is gone will report nothing more.
            if (!gBXEN15->Socket || gBXEN15->Socket->state() == QAbstractSocket::UnconnectedState)
                return true;
            if (cancelledBy(control)) {
                cancelled = true;
                return true;
            }
            const qint64 elapsed = clock.elapsed();
            if (elapsed / kProgressStepMs != reported) {
                reported = elapsed / kProgressStepMs;
                report(control, step, joinMs + int(elapsed), totalMs);
            }
            return false;
        },
        kWifiMatrixWaitMs, kWifiPollMs);
    const int size = gBXEN15->ImageBytes;
    if (cancelled) {
        gBXEN15->CloseWifi();
        return fail(-1, kCancelledText);
    }
    if (size == 999) {
        gBXEN15->CloseWifi();
        return fail(-3, QString("La connexion à la plaque (%1:%2) a échoué.")
                            .arg(gBXEN15->ServerAddress())
                            .arg(gBXEN15->ServerPort()));
    }
    if (size == -1) {
        lib::DebugOut(QString("fin boucle conn wifi. Matrice %1").arg(size));
        gBXEN15->CloseWifi();
        return fail(-4, "La plaque n'a pas donné sa matrice dans les 10 secondes.");
    }
    CellCount = std::uint16_t(size);
    const int expected = ConfiguredBoardCode();
    const int identified = gBXEN15->Identify(expected);
    if (identified < 0)
        return fail(identified, usbFailure(identified, expected));
    LoadById(kTypeBxen15, plates);
    return 1;
}

} // namespace norv::link
