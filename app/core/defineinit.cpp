/*
 * Fills the process-wide globals at start-up. InitDefine runs the steps in order: AppDir and
 * IniName come first because SettingsPath is built from both, then duplicate settings files are
 * merged before anything reads them. LoadConfig zeroes the settings, reads them from the file and
 * ends by switching the interface language; ReadLinkPath and FindCompanion open the settings file
 * on their own. Relative folders are resolved against AppDir, so they cannot be read before it is
 * set.
 */
#include "app/core/defineinit.h"

#include "app/core/applog.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/units.h"
#include "app/core/folders.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"
#include "platform/winmsg/winmsg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QNetworkInterface>

namespace norv::app {

namespace {
// A folder read from the settings: '/' separators, relative to the program folder, ending in '/'.
QString folderSetting(const QString& value)
{
    QString v = value;
    v.replace('\\', '/');
    // An absolute path passes through filePath unchanged. cleanPath drops a closing '/', which the
    // return puts back: with AppDir "C:/norv/", "link" becomes "C:/norv/link/".
    v = QDir::cleanPath(QDir(AppDir).filePath(v));
    return v.endsWith('/') ? v : v + '/';
}

bool networkConnected()
{
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : all) {
        const auto f = i.flags();
        // One interface that is up, running, not the loopback and has an address is enough; no
        // host is contacted.
        if ((f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning) && !(f & QNetworkInterface::IsLoopBack)
            && !i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

// Every setting of the table at the zero value of its type.
void clearSettings()
{
    // EditionState, BrandId and ShowExportButton are not reset here; LoadConfig sets them only
    // when the settings file exists.
    Language = 0;
    Charset = 0;
    CreateAlias = false;
    AgeAdulte = 0;
    InfoCnil = false;
    HintHidePause = 0;
    OneShot = false;
    LoginRequired = false;
    BackupDue = false;
    ResultLight = false;
    TimeV = Visu3D = Expert = false;
    Phase1 = Phase2 = Phase3 = 0;
    LinkFlags = 0;
    Easycad = 0;
    ExtFormat = 0;
    ExportWit = false;
    DixOK = false;
    CompanionFound = CompanionLink = false;
    CompanionExe.clear();
    ExtDir.clear();
    ImgExt.clear();
    PostSeqDir.clear();
    WifiServerName.clear();
    WifiInterface = false;
    WifiSleepTime = 0;
    TwainSourceOk = false;
}
} // namespace

void ReadLinkPath()
{
    const IniFile settings(SettingsPath());
    QString path = settings.readString("zrLink", "LinkPath");
    if (path.isEmpty()) {
        // Coupling files create and delete patients: the folder is the user's alone.
        path = os::join(os::join(AppDir, "DATA"), "link");
        MakePrivateFolder(path);
    }
    LinkPath = folderSetting(path);
}

bool FindCompanion()
{
    CompanionExe.clear();
    const IniFile settings(SettingsPath());
    // Without the AppPath key the path stays empty. When the key exists but the file does not,
    // CompanionExe keeps the path and only the result tells.
    if (!settings.valueExists("Vorlance", "AppPath"))
        return false;
    CompanionExe = os::join(folderSetting(settings.readString("Vorlance", "AppPath")),
                            settings.readString("Vorlance", "AppName"));
    return QFileInfo(CompanionExe).isFile();
}

int RegisterSyncMessages()
{
    MsgStartAcquisition = winmsg::registerWindowMessage("zr_start_acquisition");
    MsgStopAcquisition = winmsg::registerWindowMessage("zr_stop_acquisition");
    MsgImpact = winmsg::registerWindowMessage("zr_impact");
    // A number of 0 counts as a failed registration, and one failure is enough for -1.
    return MsgStartAcquisition && MsgStopAcquisition && MsgImpact ? 1 : -1;
}

void LoadConfig()
{
    // Cleared first so that a missing file, or a missing library file further down, leaves zero
    // values and not those of an earlier load.
    clearSettings();
    const QString path = SettingsPath();
    if (!QFileInfo::exists(path)) {
        // The program is of no use without its folder: say how to make one.
        ui::messageBox(Msg(64862) + " " + IniName
                           + "\n\nPour créer un dossier de données : norv99 --seed DOSSIER [--plate MODELE], puis "
                             "lancer le programme avec NORV_HOME=DOSSIER.",
                       QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
        // These two are the only settings given a value other than zero when there is no file.
        AgeAdulte = 14;
        Language = 12;
    } else {
        const IniFile ini(path);
        // The product variant and brand of this installation, fixed for the run.
        const int variant = ini.readInteger("Edition", "Variant", 0);
        // Accepts 0 to 4 and 15; another number, such as 7, falls back to the standard variant.
        EditionState = std::int16_t((variant >= kVariantStandard && variant <= kVariantShortWalkway) || variant == kVariantPlatformOff
                                         ? variant
                                         : kVariantStandard);
        // Clamped before the cast, which would otherwise wrap: 300 gives 255, not 44.
        BrandId = std::uint8_t(std::clamp(ini.readInteger("Edition", "Brand", 0), 0, 255));
        ShowExportButton = ini.readBool("Edition", "ExportButton", false);
        Language = ini.readInteger("Main", "Language", 12);
        Charset = ini.readInteger("Main", "Charset", -1);
        CreateAlias = ini.readBool("Main", "CreateAlias", true);
        AgeAdulte = std::int16_t(ini.readInteger("Main", "AgeAdulte", 14));
        InfoCnil = ini.readBool("Main", "InfoCnil", false);
        // The file holds seconds and the global milliseconds: the default 5 becomes 5000.
        HintHidePause = ini.readInteger("Main", "TempsEtiquette", 5) * 1000;
        OneShot = ini.readBool("Main", "OneShot", true);
        // Language 12 requires the login whatever ShowLog says.
        LoginRequired = Language == 12 ? true : ini.readBool("Main", "ShowLog", false);

        const bool saveActive = ini.readBool("Options", "SaveActive", true);
        const int saveFreq = ini.readInteger("Options", "SaveFreq", 1);
        const int saveIndex = ini.readInteger("Options", "SaveIndex", 1);
        // Due once the index reaches the frequency: 3 against 5 is not due, 5 against 5 is. The
        // defaults, 1 and 1, make it due.
        BackupDue = saveActive && saveIndex >= saveFreq;
        ResultLight = ini.readBool("Posturo", "ResultLight", false);

        TimeV = ini.readBool("Options", "TimeV", false);
        Visu3D = ini.readBool("Options", "Visu3D", false);
        Expert = ini.readBool("Options", "Expert", true);
        Phase1 = ini.readInteger("Options", "Phase1", 20);
        Phase2 = ini.readInteger("Options", "Phase2", 60);
        Phase3 = ini.readInteger("Options", "Phase3", 20);
        Library().SetPhasePas(Phase1, Phase2, Phase3);
        LinkFlags = ini.readBool("Options", "Link", false) ? 4 : 0;

        Easycad = ini.readInteger("External", "Easycad", 0);
        ExtFormat = std::uint8_t(ini.readInteger("External", "Format", 1));
        ExtDir = folderSetting(ini.readString("External", "Dir", "link"));
        QDir().mkpath(ExtDir);
        const QString format = ini.readString("External", "img_format", "bmp");
        // Only "jpg" is kept, in the case it was written ("JPG" gives ".JPG"); other formats
        // become ".bmp".
        ImgExt = "." + (format.compare("jpg", Qt::CaseInsensitive) == 0 ? format : QString("bmp"));
        ExportWit = ini.readBool("External", "ExportWit", false);
        DixOK = ini.readBool("Graphes", "DixOK", false);
        CompanionFound = FindCompanion();
        // Needs both the Link option, which sets LinkFlags to 4, and a companion file found on the
        // line above.
        CompanionLink = LinkFlags == 4 && CompanionFound;
        PostSeqDir = folderSetting(ini.readString("PostSeq", "DefaultFolder", "PostSeq"));
        TwainSourceOk = !ini.readString("Scan", "Source").trimmed().isEmpty();

        const QString library = LibrarySettingsPath();
        if (QFileInfo::exists(library)) {
            const IniFile lib(library);
            WifiServerName = lib.readString("wifi", "svr_name", "plate_svr_1");
            WifiInterface = lib.readString("plate", "interface").compare("wifi", Qt::CaseInsensitive) == 0;
            // At least 1, even when the file holds 0 or a negative number; 0 remains only when
            // there is no library file.
            WifiSleepTime = std::max(1, lib.readInteger("wifi", "sleep_time", 10));
        }
    }
    SetInterfaceLanguage(Language);
}

void InitDefine()
{
    AppDir = os::appDir();
    MyDocsDir = os::documentsDir();
    if (!MyDocsDir.endsWith('/'))
        MyDocsDir += '/';
    const bool kavtor = QFileInfo::exists(FileInFolder(AppDir, "kavtor.ini"));
    IniName = kavtor ? "kavtor.ini" : "qoral.ini";
    // Must come before ReadLinkPath, the first reader of the settings, or values held in another
    // copy would be missed.
    MergeSettingsCopies(AppDir, IniName);
    AliasName = kavtor ? "NORVPEL" : "ZRDATA";
    ReadLinkPath();
    ShortDateFormat = os::shortDateFormat();
    Normes = std::make_unique<TNormes>();
    ExcelCheckPending = true;
    ExcelAvailable = true;
    // Reset here because LoadConfig leaves it alone when there is no settings file.
    ShowExportButton = false;
    LoadConfig();
    InternetConnected = networkConnected();
    if (RegisterSyncMessages() < 0)
        ui::messageBox("error register Synchro Message");
    LoadSlotLabels();
}

} // namespace norv::app
