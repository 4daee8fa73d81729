/*
 * Loads the library's INI file into the shared gSettings, derives the noise threshold from the
 * plate type and writes part of the values back. ReadLibrarySettings fills a local copy, lets the
 * installed hook pick the plate, publishes the copy and then calls ApplyPlateType, which works on
 * gSettings itself. SelectConfiguredPlate repeats just the hook and ApplyPlateType on the
 * published settings. CheckProcessor writes to the file alone, so its values reach gSettings
 * through a later read. The paths are built from gDataPath, which has to be set first.
 */
#include "settings.h"

#include "globals.h"
#include "hostmessages.h"
#include "liblog.h"
#include "platetypes.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMetaObject>
#include <cmath>
#include <cpuid.h>
#include <cstring>

namespace norv::lib {

LibrarySettings gSettings;
std::uint8_t gNoiseThreshold = 30;
QString gPlateName;

// The first format that fits wins, so their order settles ambiguous text: once the user's own
// format has failed, 03/04/2024 is read as 3 April, and MM/dd/yyyy gets only text such as
// 04/25/2024, where 25 can't be a month.
QDate ReadShortDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QLocale().toDate(t, os::shortDateFormat());
    // A file written under another locale still reads back.
    for (const char* format : {"dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yyyy", "MM/dd/yyyy", "dd-MM-yyyy", "d/M/yyyy"}) {
        if (d.isValid())
            break;
        d = QLocale::c().toDate(t, QString::fromLatin1(format));
    }
    return d;
}

QString SettingsFilePath() { return os::join(gDataPath, kSettingsFileName); }

QString HostSettingsFilePath()
{
    // Both spellings are tested because a case-sensitive file system treats them as two different
    // files.
    return QFile::exists(os::join(gDataPath, "kavtor.ini")) || QFile::exists(os::join(gDataPath, "kavtor.INI"))
               ? resolvePath(gDataPath, "kavtor.INI")
               : resolvePath(gDataPath, "qoral.INI");
}

// On failure *value is left untouched, so a caller can keep or set its own default. "51,2" gives
// 51.2; empty text fails, and so does "1,234.5", which turns into "1.234.5".
bool ParseDuration(const QString& text, double* value)
{
    bool ok = false;
    const double v = QString(text).trimmed().replace(',', '.').toDouble(&ok);
    if (ok && std::isfinite(v))
        *value = v;
    return ok && std::isfinite(v);
}

namespace {

void askHostToTerminate()
{
    // Queued, so that quit runs from the event loop after the current call has unwound, not in the
    // middle of loading. Without an application object nothing happens.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection);
}

} // namespace

bool LocateSettingsFile()
{
    const QString path = SettingsFilePath();
    while (!QFile::exists(path)) {
        const int answer = ui::messageBox(
            "Please find the file \"NORVBOX.INI\" and place it in the \"NORVBOX.DLL\" directory.", "NorvBox",
            ui::Buttons::OkCancel, ui::Icon::Warning);
        if (answer != ui::Ok) {
            askHostToTerminate();
            return false;
        }
    }
    return true;
}

int ReadLibrarySettings(bool selectPlate)
{
    IniFile ini(SettingsFilePath());
    LibrarySettings s;

    s.readTimeout = ini.readInteger("cpu", "read_timeout", 5);
    s.readDrawTimeout = ini.readInteger("cpu", "read_draw_timeout", 5);
    s.overlap = ini.readInteger("cpu", "overlap", 1);
    s.unitPressure = ini.readInteger("CONFIG", "UnitPressure", 0);
    s.mesureSystem = ini.readInteger("CONFIG", "MesureSystem", 0);
    s.positioneur = ini.readInteger("CONFIG", "Positioneur", 0);
    s.lastUser = ini.readInteger("Main", "LastUser", 99);
    s.broadcast = ini.readBool("Main", "BROADCAST", false);
    s.charset = ini.readInteger("CONFIG", "Charset", -1);

    // Type 0 and result -5 stand when no plate is looked for or no hook is installed;
    // ApplyPlateType still runs with that 0.
    int type = 0;
    int plateResult = -5;
    // The hook gets the local copy, not gSettings. Fields read below this point overwrite whatever
    // it stored in them, while those read above keep its changes.
    if (selectPlate && SettingsHooks::SelectPlate)
        plateResult = SettingsHooks::SelectPlate(ini, s, &type);

    s.filter = ini.readInteger("PLATE", "Filter", 30);
    s.usbFilter = ini.readInteger("PLATE", "UsbFilter", 5);
    s.vhmFilter = ini.readInteger("PLATE", "vhmFilter", 7);

    s.ligneOff = ini.readBool("PLATE", "LigneOff", false);
    s.nbScan = ini.readInteger("STATIC", "NBSCAN", 10);
    if (!ParseDuration(ini.readString("DYNAMIC", "Duration", "1.0"), &s.dynDuration))
        s.dynDuration = 1.0;
    s.dynNbImgMax = ini.readInteger("DYNAMIC", "NBImgMax", 200);
    s.dynFreq = ini.readInteger("DYNAMIC", "Freq", 100);
    s.freqSlow = ini.readInteger("DYNAMIC", "FreqSlow", 30);
    s.freqNorm = ini.readInteger("DYNAMIC", "FreqNorm", 60);
    s.freqFast = ini.readInteger("DYNAMIC", "FreqFast", 80);
    s.freqRun = ini.readInteger("DYNAMIC", "FreqRun", 100);
    s.nbStart = ini.readInteger("DYNAMIC", "NbStart", 5);
    s.dynVideo = ini.readBool("DYNAMIC", "Video", false);
    // Integer division drops the units: 80 gives 8, and 85 gives 8 as well.
    s.percentRisk = ini.readInteger("DYNAMIC", "PercentRisk", 80) / 10;
    if (!ParseDuration(ini.readString("POSTURO", "Duration", "51.2"), &s.posDuration))
        s.posDuration = 51.2;
    s.posNbImgMax = ini.readInteger("POSTURO", "NBImgMax", 512);
    s.posFreq = ini.readInteger("POSTURO", "Freq", 100);
    s.scanFact = ini.readInteger("POSTURO", "ScanFact", 50);
    // This and the next two are stored as whole percentages and kept as fractions: 55 becomes
    // 0.55.
    s.cgTaille = ini.readInteger("POSTURO", "CG_Taille", 55) * 0.01;
    s.cfPied = ini.readInteger("POSTURO", "CF_Pied", 40) * 0.01;
    s.axePied = ini.readInteger("POSTURO", "Axe_Pied", 23) * 0.01;
    s.posVideo = ini.readBool("POSTURO", "Video", false);
    s.nbInit = ini.readInteger("POSTURO", "nbInit", 1);
    s.endPosturo = ini.readBool("POSTURO", "EndPosturo", false);
    s.pc1 = ini.readInteger("IsoPression", "PC1", 75);
    s.pc2 = ini.readInteger("IsoPression", "PC2", 50);
    s.pc3 = ini.readInteger("IsoPression", "PC3", 30);
    s.rotation = ini.readInteger("DYNAMIC", "rotation", 0);
    s.portComm = ini.readInteger("PlatePosturo", "PortComm", 0);
    s.freqAcq5Hz = ini.readInteger("PlatePosturo", "FreqAcq5Hz", 45);
    s.freqAcq40Hz = ini.readInteger("PlatePosturo", "FreqAcq40Hz", 25);
    s.visuRealTime = ini.readBool("PlatePosturo", "VisuRealTime", false);
    s.saveSensor = ini.readBool("Main", "SaveSensor", false);
    if (s.saveSensor && !gAliasPath.isEmpty())
        QDir().mkpath(os::join(gAliasPath, "Sensor"));
    s.stopAcquiContinue = ini.readBool("SNX4848S", "StopAcquiContinue", true);
    const QString shortFormat = os::shortDateFormat();
    // The default is today written in the user's short format, the first one ReadShortDate tries.
    // Text that fits no format falls back to today below.
    const QString date1 = ini.readString("Old", "Date1", QDate::currentDate().toString(shortFormat));
    s.oldDate1 = ReadShortDate(date1);
    if (!s.oldDate1.isValid())
        s.oldDate1 = QDate::currentDate();
    s.oldNoF = ini.readBool("Old", "NoF", false);
    s.cgOn = ini.readBool("Posturo", "CG_On", true);
    s.valEllipse = ini.readBool("Posturo", "ValEllipse", false);
    s.rescaleTarget = 255;
    s.minCellHalf = 1;

    const IniFile hostAny(resolvePath(gDataPath, "KavTor.INI"));
    s.centerDyn = hostAny.readString("Options", "cbCenterDyn_Checked", "False") == "True";
    s.centerSta = hostAny.readString("Options", "cbCenterSta_Checked", "False") == "True";

    // Publish before ApplyPlateType: it picks the threshold from the filters in gSettings and sets
    // oldFlag1 and hyperTh there, which a later assignment would wipe out.
    gSettings = s;
    ApplyPlateType(type);
    if (RegisterHostMessages() < 0)
        DebugOut("error register Synchro Message");
    return plateResult;
}

// Depends on the filters already being in gSettings, and can be called again whenever the type
// changes. The threshold has eight bits, so a filter has to lie in 0 to 255 to be carried over
// unchanged.
void ApplyPlateType(int type)
{
    LibrarySettings& s = gSettings;
    if (type == link::kTypeSnx4848s)
        gNoiseThreshold = std::uint8_t(s.usbFilter);
    else if (link::IsDriverBoard(type) || type == link::kTypeLumbra || type == link::kTypeBxen15)
        gNoiseThreshold = std::uint8_t(s.vhmFilter);
    else
        gNoiseThreshold = std::uint8_t(s.filter);
    const IniFile ini(SettingsFilePath());
    // The stored flag counts for these two types alone; for others it reads as false whatever the
    // file says.
    s.oldFlag1 = ini.readBool("Old", "flag1", false) && (type == link::kTypeSnx4848s || type == link::kTypeVhm48Snx);
    s.hyperTh = link::IsRadioBoard(type) ? false : ini.readBool("cpu", "HyperTh", false);
}

int SelectConfiguredPlate()
{
    // Without a hook this returns before touching gSettings or the threshold.
    if (!SettingsHooks::SelectPlate)
        return -5;
    IniFile ini(SettingsFilePath());
    int type = 0;
    const int result = SettingsHooks::SelectPlate(ini, gSettings, &type);
    // Applied whatever the result, so a failed selection also resets the threshold, to the one for
    // the type the hook left, 0 if it set none.
    ApplyPlateType(type);
    return result;
}

// gSettings must have been read before, or the built-in defaults replace the user's values in the
// file.
void SaveLibrarySettings()
{
    IniFile ini(SettingsFilePath());
    const LibrarySettings& s = gSettings;
    ini.writeInteger("DYNAMIC", "Freq", s.dynFreq);
    // Written as a whole number; in the default rounding mode halves go to the even neighbour, so
    // 1.5 and 2.5 both become 2.
    ini.writeInteger("DYNAMIC", "Duration", int(std::nearbyint(s.dynDuration)));
    ini.writeBool("DYNAMIC", "Video", s.dynVideo);
    ini.writeInteger("POSTURO", "Freq", s.posFreq);
    // Always with '.', which every reader accepts whatever the user's locale.
    ini.writeString("POSTURO", "Duration", QString::number(s.posDuration, 'g', 15));
    ini.writeInteger("POSTURO", "ScanFact", s.scanFact);
    ini.writeBool("POSTURO", "Video", s.posVideo);
    ini.writeInteger("Config", "UnitPressure", s.unitPressure);
    ini.writeInteger("Config", "MesureSystem", s.mesureSystem);
    ini.writeInteger("Main", "LastUser", s.lastUser);
    ini.writeInteger("PLATE", "Filter", s.filter);
    ini.writeInteger("PLATE", "UsbFilter", s.usbFilter);
    ini.writeInteger("PLATE", "vhmFilter", s.vhmFilter);
}

void CheckProcessor()
{
    IniFile ini(SettingsFilePath());
    // A stored overlap marks the check as done. The early returns below write nothing, so after an
    // unrecognised processor the check runs again at the next call.
    if (ini.readInteger("cpu", "overlap", -1) != -1)
        return;
    int overlap = 0;
    const int timeout = 5;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0, &a, &b, &c, &d)) {
        DebugOut("Erreur lecture type cpu");
        return;
    }
    char vendor[13] = {};
    // Leaf 0 gives the vendor name in the register order EBX, EDX, ECX, hence d before c. The
    // zeroed thirteenth byte ends the string for strcmp.
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    static const char* const kVendors[] = {"AuthenticAMD", "CentaurHauls", "CyrixInstead", "GenuineIntel",
                                           "GenuineTMx86", "NexGenDriven", "RiseRiseRise", "UMC UMC UMC ",
                                           "Geode by NSC", "SiS SiS SiS"};
    // Positions count from 1 so that 0 can mean not found; 4 is "GenuineIntel", and the test below
    // depends on its place in the table.
    int index = 0;
    for (int i = 10; i >= 1; --i)
        if (std::strcmp(vendor, kVendors[i - 1]) == 0) {
            index = i;
            break;
        }
    if (index == 0) {
        DebugOut("Erreur lecture type cpu");
        return;
    }
    int family = 0, model = 0;
    if (index == 4) {
        __get_cpuid(1, &a, &b, &c, &d);
        family = int((a >> 8) & 0xF);
        // The extended model, bits 16 to 19, becomes the high four bits above the base model in
        // bits 4 to 7. For a signature of 0x306A9 that is 0x0A + 0x30 = 58 with family 6, which is
        // in the list and sets overlap to 1.
        model = int(((a >> 4) & 0xF) + ((a >> 12) & 0xF0));
        DebugOut(QString::asprintf("CPU family %d model %d", family, model));
        static const int kOverlapModels[] = {26, 30, 37, 38, 42, 44, 45, 58};
        if (family == 6)
            for (int m : kOverlapModels)
                if (m == model)
                    overlap = 1;
    } else {
        DebugOut(QString("CPU non intel %1").arg(vendor));
    }
    ini.writeInteger("cpu", "overlap", overlap);
    ini.writeInteger("cpu", "read_timeout", timeout);
    ini.writeInteger("cpu", "read_draw_timeout", timeout);
    ini.writeString("cpu", "install_date", QDate::currentDate().toString(os::shortDateFormat()));
    // Family and model stay 0 for other vendors, giving family_0_model_0.
    ini.writeString("cpu", "intel_type", QString::asprintf("family_%d_model_%d", family, model));
}

} // namespace norv::lib
