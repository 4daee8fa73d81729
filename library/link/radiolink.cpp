/*
 * Runs the radio boards, over USB or Wi-Fi, through one process-wide link object, gBXEN15. Prepare
 * creates it and settles the interface, Detect opens it and fills in the plate's size and
 * versions, and Close destroys it, while Release only closes its connections so that the next
 * detection can reuse it. Between these, StartAcquisition sets the board sending, WaitForFrame and
 * ReadImage follow the live frames, and StopAcquisition ends them. StartAcquisition and
 * StopAcquisition use the object without testing it, so callers must have seen Ready answer true
 * first.
 */
#include "radiolink.h"

#include "bxen15.h"
#include "ftdithread.h"
#include "imagecleaning.h"
#include "linkchoice.h"
#include "pump.h"
#include "wifinetwork.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <algorithm>
#include <array>
#include <cstring>

namespace norv::link {

namespace {

constexpr int kRadioMaxFrequency = 250;
constexpr int kWifiMatrixWaitMs = 10000;
constexpr int kWifiPollMs = 20;
constexpr int kProgressStepMs = 250;
constexpr int kUsbRetryWaitMs = 500;
constexpr int kJoinWaitMs = 2000;
// The largest matrix a radio board reports (64 rows of 75 columns).
constexpr int kRadioScratchBytes = 64 * 75;
// A read before any data clears only the start of the image.
constexpr int kNoDataClearBytes = 16;
constexpr int kFallbackFrequency = 100;
// Above this many image bytes per second the board sends in its fast mode.
constexpr long long kFastModeBytesPerSecond = 480'000;
// The two flags are added into the one flags argument of StartMeasure, so they must stay distinct
// bits.
constexpr int kFlagLoadCells = 1;
constexpr int kFlagStreamWhileRecording = 4;
// Places in the board's memory: the name takes bytes 64 to 79 and the channel bytes 102 and 103,
// so the two writes do not overlap.
constexpr int kWifiNameAddress = 64;
constexpr int kWifiNameBlock = 16;
constexpr int kWifiChannelAddress = 102;

const char* const kCancelledText = "Détection de la plaque annulée.";
const char* const kUsbAccessText =
    "La plaque est branchée mais ne peut pas être ouverte : droits d'accès au périphérique USB insuffisants. "
    "Installez la règle udev (voir README) puis rebranchez la plaque.";

void report(const DetectControl& control, const QString& step, int elapsedMs, int totalMs)
{
    if (control.progress)
        control.progress(DetectProgress{step, elapsedMs, totalMs});
}

// A control without a cancel callback counts as not cancelled.
bool cancelledBy(const DetectControl& control) { return control.cancelled && control.cancelled(); }

QString usbFailure(int code, int expected)
{
    switch (code) {
    case -10: return QString("L'électronique branchée n'est pas du type attendu (%1).").arg(expected);
    case -24: return "L'identification de l'électronique est illisible.";
    default: return "Aucune électronique de plaque ne répond sur l'USB.";
    }
}

bool simulatedPlate() { return SimulatorEnabled(IniFile(lib::SettingsFilePath())); }

// The simulated plate is on the loopback address, which is always there.
bool plateNetworkVisible() { return simulatedPlate() || gPlateNetwork.CheckPlateNetwork() == 1; }

// The FPGA version packs two numbers, one above the low byte and one in it, and is turned into a
// decimal figure: 0x011F gives 1 * 100 + 31 = 131. A negative value means unknown and becomes -1.
// The link object must exist.
void takeRadioVersions(TPlate& plate)
{
    const int fpga = gBXEN15->Fpga;
    plate.FpgaVersion = fpga >= 0 ? (fpga >> 8) * 100 + (fpga & 0xFF) : -1;
    plate.FirmwareVersion = gBXEN15->Firmware;
    plate.NewFirmware = gBXEN15->NewFirmware;
}

bool isK40(const TBXEN15& link) { return link.BoardType == kBoardTypeK40; }

// The frequency a radio board is started at: outside its range, 100 Hz.
int radioFrequency(const TBXEN15& link, int frequency)
{
    // Both ranges include their ends. Asking 300 gives 300 on most boards but 100 on a K40, and
    // asking 5 gives 100 on either; the rate is replaced, not clamped to the nearest limit.
    const bool inRange = isK40(link) ? frequency >= 10 && frequency <= 100 : frequency >= 20 && frequency <= 300;
    return inRange ? frequency : kFallbackFrequency;
}

} // namespace

// Applies the same rule as StartAcquisition, so a run can plan with the rate that will really be
// sent to the board. Without a link the asked rate comes back unchanged.
int TRadioLink::RunFrequency(int asked) const
{
    return gBXEN15 ? radioFrequency(*gBXEN15, asked) : asked;
}

// Only the kTypeBxen15 plate type can answer true; a kTypeK40 plate gives false whatever its link
// says.
bool TRadioLink::OnWifi(const TPlate& plate) const
{
    return plate.PlateType == kTypeBxen15 && gBXEN15 && gBXEN15->IsWifi;
}

int TRadioLink::Prepare(int interfaceKind) const
{
    // A link of an earlier start closes with its object.
    gBXEN15 = std::make_unique<TBXEN15>(FtdiBackend());
    // This flag picks the path of Detect, Presence and ReadImage later on, so it has to be set
    // before detection.
    if (interfaceKind == 3 && !gBXEN15->IsOpen)
        gBXEN15->IsWifi = true;
    return 1;
}

// Keeps the link object and its interface choice, because Detect fails with -1 when there is no
// object. Each connection is closed only if it exists.
void TRadioLink::Release(TPlate&) const
{
    if (!gBXEN15)
        return;
    if (gBXEN15->Socket)
        gBXEN15->CloseWifi();
    if (gBXEN15->HasUsbDevice())
        gBXEN15->CloseUsb();
    gBXEN15->IsOpen = false;
}

int TRadioLink::Detect(TPlate& plate, db::Table& plates, const DetectControl& control, bool) const
{
    plate.MaxFrequency = kRadioMaxFrequency;
    plate.ScaleImages = true;
    if (!gBXEN15)
        return DetectFailure(plate, -1, "Le lien de l'électronique radio n'a pas été préparé.");
    // Only a result of 1 goes on to mark the plate open and read the versions; a failure code
    // passes through with its reason already recorded.
    const int result = gBXEN15->IsWifi ? detectWifi(plate, plates, control) : detectUsb(plate, plates);
    if (result != 1)
        return result;
    plate.Opened = true;
    // The table load gave the catalogue's rate; the radio boards run at up to 250 images a second.
    plate.MaxFrequency = kRadioMaxFrequency;
    takeRadioVersions(plate);
    return 1;
}

int TRadioLink::detectUsb(TPlate& plate, db::Table& plates) const
{
    const int expected = ConfiguredBoardCode();
    const int index = gBXEN15->FindUsbDevice(expected);
    // The access-rights message replaces the general one only for code -1. The other codes, such
    // as -10 for a wrong board type, keep their own text.
    if (index < 0)
        return DetectFailure(plate, index,
                             gBXEN15->AccessDenied && index == -1 ? kUsbAccessText : usbFailure(index, expected));
    PumpMessages(200);
    // The returned value is kept as the board type and compared below; whether the opening worked
    // is judged by IsOpen alone.
    plate.ElectronicsCode = gBXEN15->OpenUsb(index);
    if (!gBXEN15->IsOpen)
        return DetectFailure(plate, -3, "L'électronique a été trouvée mais le lien USB ne s'est pas ouvert.");
    plate.CellCount = std::uint16_t(gBXEN15->Rows * gBXEN15->Columns);
    // A K40 keeps the catalogue row already loaded. Another board takes the row of kTypeBxen15,
    // whatever model was configured.
    if (plate.ElectronicsCode != kBoardTypeK40)
        plate.LoadById(kTypeBxen15, plates);
    return 1;
}

// Goes through two waits: joining the plate's network, then connecting to the board until it
// reports its matrix size. Only then is the board identified and the catalogue row loaded.
int TRadioLink::detectWifi(TPlate& plate, db::Table& plates, const DetectControl& control) const
{
    const QString settingsPath = lib::SettingsFilePath();
    const IniFile ini(settingsPath);
    gPlateNetwork.ReadPlateNetworkSettings(settingsPath, kWifiSection, kNetworkNameKey);
    if (!ApplyWifiSettings(*gBXEN15, ini))
        lib::DebugOut("wifi : adresse du serveur refusée, " + gBXEN15->ServerAddress() + " gardée");
    // The simulated plate answers on the loopback address: there is no network to join.
    const bool simulated = SimulatorEnabled(ini);
    // Both waits share one progress scale: the join fills the first joinMs and the matrix wait the
    // last 10000. With no join the scale is 10000 and starts at 0.
    const int joinMs = simulated ? 0 : JoinProgress{}.totalMs;
    const int totalMs = joinMs + kWifiMatrixWaitMs;
    if (!simulated) {
        gPlateNetwork.ReadAdapterSettings(lib::gDataPath);
        const QString step = QString("Connexion au réseau Wi-Fi « %1 » de la plaque…").arg(gPlateNetwork.NetworkName);
        JoinControl join;
        join.progress = [&](const JoinProgress& p) { report(control, step, p.elapsedMs, totalMs); };
        join.cancelled = control.cancelled;
        // The return value is used only to recognise a cancel; whether the network was joined is
        // read from Connected.
        if (gPlateNetwork.JoinPlateNetwork(join) == JoinResult::Cancelled)
            return DetectFailure(plate, -1, kCancelledText);
        if (!gPlateNetwork.Connected)
            return DetectFailure(plate, -1,
                                 QString("L'ordinateur n'a pas rejoint le réseau Wi-Fi « %1 » de la plaque.")
                                     .arg(gPlateNetwork.NetworkName));
    }

    // An exception does not end the detection here. The outcome is judged after the wait, from
    // ImageBytes.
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
    // On the GUI thread the wait runs an event loop, which lets the socket's events arrive and
    // ImageBytes change. A plain sleep there would hold them back until the deadline.
    PumpUntil(
        [&] {
            // The size is tested before the cancel, so a matrix that has already come ends the
            // wait as a normal result.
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
            // Polls come every 20 ms but progress goes out once per quarter second: 260 ms and 480
            // ms both give step 1, so the second stays silent, and 500 ms gives step 2.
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
        return DetectFailure(plate, -1, kCancelledText);
    }
    // 999 marks a failed connection and -1 a size that never came. Both must be sorted out before
    // the value is used as a cell count.
    if (size == 999) {
        gBXEN15->CloseWifi();
        return DetectFailure(plate, -3,
                             QString("La connexion à la plaque (%1:%2) a échoué.")
                                 .arg(gBXEN15->ServerAddress())
                                 .arg(gBXEN15->ServerPort()));
    }
    if (size == -1) {
        lib::DebugOut(QString("fin boucle conn wifi. Matrice %1").arg(size));
        gBXEN15->CloseWifi();
        return DetectFailure(plate, -4, "La plaque n'a pas donné sa matrice dans les 10 secondes.");
    }
    plate.CellCount = std::uint16_t(size);
    const int expected = ConfiguredBoardCode();
    const int identified = gBXEN15->Identify(expected);
    if (identified < 0)
        return DetectFailure(plate, identified, usbFailure(identified, expected));
    plate.LoadById(kTypeBxen15, plates);
    return 1;
}

// Gives 0 without a link object. A readable ident block proves the plate present: over USB its
// non-negative result is returned, over Wi-Fi it becomes 1. Otherwise the plate is detected again
// and that result is the answer.
int TRadioLink::Presence(TPlate& plate, const DetectControl& control) const
{
    if (!gBXEN15) {
        lib::DebugOut(" ftDev = nil ");
        return 0;
    }
    std::uint8_t block[8] = {};
    if (!gBXEN15->IsWifi) {
        lib::DebugOut(" U S B ");
        const int read = ReadIdentBlock(plate, block);
        if (read >= 0)
            return read;
        // Close destroys the link object and Detect cannot work without one, so InitInterface has
        // to come between closing and detecting again.
        plate.Close();
        PumpMessages(kUsbRetryWaitMs);
        InitInterface();
        return RedetectConfiguredPlate(control);
    }
    if (plateNetworkVisible()) {
        lib::DebugOut(" NBTestPresencePLate  Svr dispo");
        if (plate.Opened && gBXEN15->IsOpen && ReadIdentBlock(plate, block) >= 0)
            return 1;
        return RedetectConfiguredPlate(control);
    }
    lib::DebugOut(" NBTestPresencePLate  connect + wait 4 sec ");
    gPlateNetwork.ConnectCommand();
    // Leaves the join command up to two seconds to take effect, checking for a cancel every 50 ms.
    // Detection follows in either case, with the same control.
    PumpUntil([&] { return cancelledBy(control); }, kJoinWaitMs, 50);
    return RedetectConfiguredPlate(control);
}

// Can be called again at no cost: without a link object it only clears the plate's flags and still
// returns 1.
int TRadioLink::Close(TPlate& plate) const
{
    if (gBXEN15) {
        if (gBXEN15->Socket)
            gBXEN15->CloseWifi();
        if (gBXEN15->HasUsbDevice())
            gBXEN15->CloseUsb(); // stops the board and ends the receive thread
        gBXEN15.reset();
    }
    plate.Opened = false;
    plate.Running = false;
    return 1;
}

// Does nothing and returns 1 unless a Wi-Fi link is open. The order matters: the sleep command
// needs the connection, and the connection needs the network, so the network is left last. The
// result is the board's answer to the sleep command.
int TRadioLink::SleepAndDisconnect(TPlate& plate) const
{
    if (!gBXEN15 || !gBXEN15->IsWifi || !gBXEN15->IsOpen)
        return 1;
    const int result = gBXEN15->GoToSleep();
    // Closed gracefully, so that the sleep command is not lost with the connection.
    if (gBXEN15->Socket)
        gBXEN15->Socket->disconnectFromHost();
    gBXEN15->CloseWifi();
    if (!simulatedPlate())
        gPlateNetwork.DisconnectCommand();
    gBXEN15->IsOpen = false;
    plate.Opened = false;
    return result;
}

int TRadioLink::GoToSleep(TPlate& plate) const
{
    if (!plate.Opened || !gBXEN15)
        return -1;
    return gBXEN15->GoToSleep();
}

// Gives 1 with an image, -2 while no whole frame has come, and -1 when there is no link, no
// destination or an unusable image size. The image count is ignored: one frame is read per call.
int TRadioLink::ReadImage(TPlate& plate, std::uint8_t* destination, int) const
{
    TBXEN15* link = gBXEN15.get();
    if (!link)
        return -1;
    const int cells = plate.CellCount;
    // Over USB the buffer holds frames only while the receive thread runs; before that, what it
    // holds is the reply of the last command.
    const bool receiving = link->IsWifi || (link->Thread() && link->Thread()->Running());
    if (link->Rx.count() == 0 || !receiving) {
        if (destination)
            std::memset(destination, 0, std::size_t(std::min(kNoDataClearBytes, cells)));
        return -2;
    }
    const int imageBytes = link->ImageBytes;
    // The frame is unpacked into a buffer of 64 * 75 = 4800 bytes, so a larger image size must be
    // refused before parsing.
    if (!destination || (!link->IsWifi && !link->Thread()) || imageBytes < 0 || imageBytes > kRadioScratchBytes)
        return -1;
    std::array<std::uint8_t, kRadioScratchBytes> scratch;
    // Bytes that hold no whole frame yet give no image: the caller keeps what it had.
    if (link->ParseLiveFrames(scratch.data(), nullptr, 1) < 0)
        return -2;
    // The board's image and the plate may differ in size. With 4000 cells and a 3000-byte image,
    // 3000 bytes are copied and the last 1000 cleared; a larger image is cut to the cell count.
    const int kept = std::min(cells, imageBytes);
    std::memcpy(destination, scratch.data(), std::size_t(kept));
    if (cells > kept)
        std::memset(destination + kept, 0, std::size_t(cells - kept));
    ClearBlocks(destination, plate.NbCapX, plate.NbCapY, RadioPositionerMask(lib::gSettings.positioneur, link->BoardType));
    return 1;
}

bool TRadioLink::Ready() const { return gBXEN15 != nullptr; }

// Waits on the event that signals received frames; without a link it answers false at once, with
// no wait.
bool TRadioLink::WaitForFrame(int ms) const { return gBXEN15 && gBXEN15->frameEvent.wait(ms); }

int TRadioLink::StartAcquisition(TPlate& plate, int frequency, int kind, bool loadCells, int imageCount) const
{
    TBXEN15& link = *gBXEN15;
    frequency = radioFrequency(link, frequency);
    int flags = loadCells ? kFlagLoadCells : 0;
    // Cleared at each start, so that a streamed recording does not leave its mode on for the next
    // run.
    gDownloadMode = 0;
    // Kinds 1 and 2 both start a deferred measure, but only kind 2 may be streamed while it
    // records. On a capable board, kind 2 with load cells gives flags 1 + 4 = 5.
    if (kind == 2) {
        kind = 1;
        // Firmware 1.31 and later stream the recording over Wi-Fi while they record it.
        if (link.DownloadCapable) {
            flags += kFlagStreamWhileRecording;
            gDownloadMode = 1;
        }
    }
    const int deferred = kind == 1 ? 1 : 0;
    // The comparison is strict: 4800 cells at 100 Hz make exactly 480000 bytes and stay in mode 2,
    // while 101 Hz makes 484800 and takes mode 1.
    const int mode = (long long)plate.CellCount * frequency > kFastModeBytesPerSecond ? 1 : 2;
    const int result = link.StartMeasure(frequency, deferred, imageCount, mode, flags);
    lib::DebugOut(QString("bxen15 Waiting for Data ... %1, %2,%3").arg(result).arg(mode).arg(flags));
    // A result of 0 is also a refusal and is turned into -1, so the caller sees either 1 or a
    // negative code.
    if (result <= 0) {
        // The board refused: nothing runs, and the caller hears why.
        gDownloadMode = 0;
        plate.Running = false;
        return result < 0 ? result : -1;
    }
    plate.Running = true;
    return 1;
}

int TRadioLink::StopAcquisition(TPlate& plate) const
{
    // The plate counts as stopped whatever the board answers; the caller learns of a failure only
    // from the returned code.
    const int result = gBXEN15->StopMeasure();
    plate.Running = false;
    lib::DebugOut(QString("bxen15 device Stopped. Ret code %1").arg(result));
    return result;
}

int TRadioLink::ReadIdentBlock(TPlate&, std::uint8_t* destination) const
{
    return gBXEN15 ? gBXEN15->ReadIdentBlock(destination) : -1;
}

int TRadioLink::ReadLoadCellCoefficients(float coefficients[4], QString* date) const
{
    if (!gBXEN15)
        return -1;
    float board[4] = {};
    // The coefficients are written even when the read fails, so the caller must check the result
    // before using them. Without a link they are left untouched.
    const int result = gBXEN15->ReadLoadCellCoefficients(board, date);
    // The board keeps right, left; the platform's channels are left, right.
    coefficients[0] = board[1];
    coefficients[1] = board[0];
    coefficients[2] = board[2];
    coefficients[3] = board[3];
    return result;
}

int TRadioLink::MeasureEmptyPlate(int values[4]) const
{
    if (!gBXEN15)
        return -1;
    int board[4] = {};
    const int result = gBXEN15->MeasureEmptyPlate(board);
    values[0] = board[1];
    values[1] = board[0];
    values[2] = board[2];
    // The fourth channel is given as 0, whatever the board measured for it.
    values[3] = 0;
    return result;
}

int TRadioLink::SetWifiParams(const QByteArray& name, int channel) const
{
    if (!gBXEN15)
        return -1;
    // The 16th byte always ends the name.
    std::uint8_t block[kWifiNameBlock] = {};
    // At most 15 bytes are copied into the zeroed block: a 20-byte name loses its last 5, and a
    // shorter one is padded with zeros.
    std::memcpy(block, name.constData(), std::size_t(std::min<qsizetype>(name.size(), kWifiNameBlock - 1)));
    const int written = gBXEN15->WriteMemory(kWifiNameAddress, kWifiNameBlock, block);
    // The channel is written only after the name was accepted, so a failure here leaves the
    // board's channel as it was.
    if (written != 1)
        return written;
    // The board counts channels from 0: channel 6 is stored as 5, and ReadWifiParams adds the 1
    // back.
    const std::uint8_t channelBlock[2] = {std::uint8_t(channel - 1), 0};
    return gBXEN15->WriteMemory(kWifiChannelAddress, 2, channelBlock);
}

int TRadioLink::ReadWifiParams(TPlate& plate) const
{
    if (!gBXEN15)
        return -1;
    std::uint8_t block[kWifiNameBlock] = {};
    const int read = gBXEN15->ReadMemory(kWifiNameAddress, kWifiNameBlock, block);
    if (read < 0)
        return read;
    const auto* text = reinterpret_cast<const char*>(block);
    // The length stops at the first zero byte or at 15, so a block without an end mark cannot be
    // read past its end.
    plate.WifiName = QString::fromLatin1(text, qsizetype(strnlen(text, kWifiNameBlock - 1)));
    std::uint8_t channelBlock[2] = {};
    const int last = gBXEN15->ReadMemory(kWifiChannelAddress, 2, channelBlock);
    // The name read before stays in the plate when the channel cannot be read; WifiChannel then
    // keeps its earlier value.
    if (last < 0)
        return last;
    plate.WifiChannel = channelBlock[0] + 1;
    return last;
}

} // namespace norv::link
