#include "lifecycle.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/hpcounter.h"
#include "library/base/hostmessages.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/draw/palette.h"
#include "library/face/plateselection.h"
#include "library/forms/paramrules.h"
#include "library/link/plate.h"
#include "library/posturo/acqthreads.h"
#include "library/posturo/plateposturo.h"
#include "library/walkway/acquilu.h"
#include "platform/db/database.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/mesure/mesureform.h"
#include "sim/simulatedplate.h"
#include "sim/simulatedplatform.h"
#include "library/face/posturoplatform.h"
#include "library/face/hooks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cmath>
#include <stdexcept>

namespace norv::lib {

using engine::gToolMes;

namespace {
constexpr int kOptParamDyn = 1 << 0;
constexpr int kOptParamPos = 1 << 1;
constexpr int kOptPosturo = 1 << 2;
constexpr int kOptInitPlatform = 1 << 10;
constexpr int kOptDetectLater = 1 << 11;

bool gLoaded = false;
// NBInit left the plate to NBDetectPlate; true until that has run.
bool gDetectPending = false;
bool gDetecting = false;

// The platform's start (NBInit step 14): the result given so far, changed by the platform's answer.
int InitPosturoPlatform(int result)
{
    if (!gInitPlatform && !gPosturoMode)
        return result;
    LogLine("Posturo Init");
    if (PlateHasLoadCells()) {
        if (link::gPlate->Opened)
            TakePlateCoefficients();
        return result;
    }
    auto& platform = *posturo::gPlatePosturo;
    platform.PortPresent = true;
    platform.PortNumber = gSettings.portComm & 0xFF;
    QThread::yieldCurrentThread();
    const int answer = platform.Init(false);
    if (answer == 1)
        return gPosturoMode ? (platform.SetupPort(gSettings.visuRealTime ? 1 : 0), 1) : result;
    return answer == 2 ? 2 : -6;
}

// The library's windows keep their hints by the library's timing, not the host's.
void AdoptLibraryWindows()
{
    if (!gMain)
        return;
    for (QWidget* window : std::initializer_list<QWidget*>{gMsgBox.get(), gParamDyn.get(), gParamPos.get(),
                                                           gProgress.get(), engine::gToolMes.get()})
        gMain->Hints.Adopt(window);
}

// The load steps run as an ELF constructor, with the library's own initialisation. The unload
// steps run as an ELF destructor, which comes before the destructors of the library's static
// objects (the objects it frees among them), whatever order the linker gave their files.
__attribute__((constructor)) void onLibraryLoad() { LibraryLoad(); }
__attribute__((destructor)) void onLibraryUnload() { LibraryUnload(); }
} // namespace

void LibraryLoad()
{
    if (gLoaded)
        return;
    gLoaded = true;
    InstallHooks();
    gHPCounter = std::make_unique<THPCounter>();
    link::gPlate = std::make_unique<link::TPlate>();
    gDrawWnd = winmsg::kNoWindow;
    gHostWnd = winmsg::kNoWindow;
    gDataPath = os::appDir();
    DeferLogFile({"initialization - TH_Couplage", "initialization - TH_Posturo"});
    gCancel = 1;
    InitDisplaySwitches();
    LoadFootSizeTable();
    gCutStart = gCutEnd = 0;
    gStepPhases[0] = 33;
    gStepPhases[1] = 33;
    gStepPhases[2] = 34;
    posturo::gPlatePosturo = std::make_unique<posturo::TPlatePosturo>();
    posturo::gPlatePosturo->ReadSettings();
    engine::gPalette = std::make_unique<engine::TPalette>();
    engine::gPalette->InitColors();
    gInitAllowed = 1;
    engine::gAcqui = std::make_unique<engine::TAcqui>();
}

void LibraryUnload()
{
    if (!gLoaded)
        return;
    gLoaded = false;
    ForgetDeferredLog();
    // Objects that NBExit would have freed, when the host never called it.
    if (!QCoreApplication::instance()) {
        // Windows cannot be destroyed once the host's application object is gone; the process
        // is ending and takes them with it.
        (void)gProgress.release();
        (void)gMsgBox.release();
        (void)gParamPos.release();
        (void)gParamDyn.release();
        (void)gToolMes.release();
    }
    // Each unit of the library says in the log that it ends, as the original's units did.
    LogLine("00- finalization - PostComp");
    gProgress.reset();
    LogLine("07- finalization - Progress");
    gMsgBox.reset();
    gParamPos.reset();
    gParamDyn.reset();
    gToolMes.reset();
    LogLine("12- finalization - ToolMes");
    gAcqPosturo.reset();
    LogLine("05- finalization - TH_Posturo");
    gAcqCouplage.reset();
    LogLine("06- finalization - TH_Couplage");
    gMain.reset();
    walkway::gAcquiLU.reset();
    engine::gAcqui.reset();
    LogLine("01- finalization - Acquis");
    LogLine("04- finalization - Main");
    LogLine("03- finalization - Typedef");
    LogLine("09 - finalization - ResPost");
    LogLine("13- finalization - Result");
    LogLine("14- finalization - Util");
    LogLine("17- finalization - RealList");
    engine::gPalette.reset();
    LogLine("11- finalization - Color");
    posturo::gPlatePosturo.reset();
    link::FinalizePlateUnit();
    sim::releaseSimulatedPlate();
    sim::releaseSimulatedPlatform();
    gHPCounter.reset();
}

void SetProgramFolder(const QString& folder)
{
    gDataPath = folder.endsWith('/') ? folder : folder + '/';
    RecreateLogFile();
}

int Init(int window, const QString& alias, int options)
{
    if (!gInitAllowed)
        return -2;
    int result = 0;
    try {
        // An alias is a name looked up in the aliases file, never a folder to create.
        if (!db::isAliasName(alias))
            throw std::runtime_error(QString("Base de données introuvable : %1").arg(alias).toStdString());
        winmsg::watchQuit();
        // A missing settings file is noticed before the processor check writes one.
        if (LocateSettingsFile())
            CheckProcessor();
        LogLine("Create Main");
        gMain = std::make_unique<TfmMain>();
        // The alias names the folder of every table of the library.
        const QString aliasFolder = db::Aliases().path(alias);
        if (!aliasFolder.isEmpty())
            gAliasPath = aliasFolder;
        TfmMain::OpenOn(gMain->TPla, alias);
        TfmMain::OpenOn(gMain->TAcq, alias);
        TfmMain::OpenOn(gMain->TRef, alias);
        TfmMain::OpenOn(gMain->tNorm, alias);
        if (!gMain->tNorm.setIndexName("Norme existante"))
            throw std::runtime_error(gMain->tNorm.lastError().toStdString());
        LogLine("create form : MsgBox");
        gMsgBox = std::make_unique<TfmMsgBox>();
        LogLine("Read ini file");
        // The simulated plate, when the settings ask for it, stands behind the links before any
        // electronics are looked for.
        sim::chooseSimulatedPlate(IniFile(SettingsFilePath()));
        sim::chooseSimulatedPlatform(IniFile(SettingsFilePath()));
        // A host that shows its window first looks for the plate afterwards (NBDetectPlate).
        gDetectPending = (options & kOptDetectLater) != 0;
        result = ReadLibrarySettings(!gDetectPending);
        if (gDetectPending)
            result = 0;
        LogLine("init unit labels");
        gMain->InitUnitLabels();

        gUseParamDyn = (options & kOptParamDyn) ? 1 : 0;
        gUseParamPos = (options & kOptParamPos) ? 1 : 0;
        gPosturoMode = (options & kOptPosturo) ? 1 : 0;
        gInitPlatform = (options & kOptInitPlatform) ? 1 : 0;
        gReadingsEnabled = 100;
        ViewOf(*engine::gAcqui).ToolValue = 0.5f;

        if (gUseParamDyn) {
            LogLine("create form : ParamDyn");
            gParamDyn = std::make_unique<TfmParamDyn>();
        }
        if (gUseParamPos) {
            LogLine("create form : ParamPos");
            gParamPos = std::make_unique<TfmParamPos>();
        }
        auto& acqui = *engine::gAcqui;
        if (gPosturoMode) {
            LogLine("create AcqPosturo");
            gAcqPosturo = std::make_unique<posturo::TAcqPosturo>();
            acqui.HeaderValues = 0;
            acqui.PairsPerSample = 1;
            acqui.Slots = 8;
            ViewOf(acqui).FootPicture[0] = std::make_unique<QImage>();
            ViewOf(acqui).FootPicture[1] = std::make_unique<QImage>();
        } else {
            LogLine("create AcqCouplag");
            gAcqCouplage = std::make_unique<posturo::TAcqCouplage>();
            acqui.HeaderValues = 6;
            acqui.PairsPerSample = 4;
            acqui.Slots = 4;
        }
        if (alias != "KESTRAMI" && alias != "TANDRILOKE") {
            LogLine("init table Posturo");
            TfmMain::OpenOn(gMain->TPosturo, alias);
            acqui.CreateSlotStreams(acqui.Slots);
        }
        // Which platform start applies depends on the plate: a later detection does it.
        if (!gDetectPending)
            result = InitPosturoPlatform(result);
        if (!gPosturoMode) {
            gMain->tTmpStep.close();
            // Its rows are rebuilt from the recordings: kept in memory, they never wait for the disk.
            const QString stepsFolder = resolvePath(gDataPath, "Data");
            QString why;
            if (!db::keepScratch(db::open(stepsFolder), gMain->tTmpStep.tableName(), &why))
                LogLine("TmpStep : " + why);
            TfmMain::OpenOn(gMain->tTmpStep, stepsFolder);
            gMain->tTmpStep.emptyTable();
            LogLine("create form : ToolMes");
            // A console host has no windows: its tool stays absent and the exports do nothing.
            if (qobject_cast<QApplication*>(QCoreApplication::instance()))
                gToolMes = std::make_unique<engine::TfmToolMes>();
        }
        QThread::msleep(1);
        LogLine("create form : Progress");
        gProgress = std::make_unique<TfmProgress>();
        AdoptLibraryWindows();
        gInitAllowed = 0;
        gHostWnd = window;
        if (result == 0)
            result = 1;
    } catch (const std::exception& e) {
        ui::messageBox(QString("NBInit : ") + QString::fromUtf8(e.what()), "NorvBox", ui::Buttons::Ok, ui::Icon::Error);
        LogLine("Error code -3");
        Exit();
        return -3;
    }
    LogLine("NBInit --- end");
    return result;
}

int DetectPlate()
{
    if (gInitAllowed || !gDetectPending)
        return -2;
    gDetectPending = false;
    // The detection pumps the host's messages while it waits: the host may not close the library
    // under it.
    gDetecting = true;
    int result = 0;
    try {
        LogLine("Detect plate");
        result = InitPosturoPlatform(SelectConfiguredPlate());
        // The parameter dialogs take the plate's facts (rates, limits, buttons) when they are made:
        // made by NBInit, they knew no plate yet.
        if (gUseParamDyn)
            gParamDyn = std::make_unique<TfmParamDyn>();
        if (gUseParamPos)
            gParamPos = std::make_unique<TfmParamPos>();
        AdoptLibraryWindows();
    } catch (const std::exception& e) {
        ui::messageBox(QString("NBDetectPlate : ") + QString::fromUtf8(e.what()), "NorvBox", ui::Buttons::Ok,
                       ui::Icon::Error);
        result = -5;
    }
    gDetecting = false;
    LogLine("Detect plate --- end");
    return result == 0 ? 1 : result;
}

int Exit()
{
    LogLine("NBExit - start function");
    if (gCancel == 0 || gDetecting)
        return -1;
    gDetectPending = false;
    gInitAllowed = 1;
    int result = 1;
    try {
        if (link::gPlate && link::gPlate->Sleeps() && link::gPlate->SleepAndDisconnect() < 0)
            result = -9;
        gProgress.reset();
        gMsgBox.reset();
        gParamPos.reset();
        gParamDyn.reset();
        gToolMes.reset();
        if (gPosturoMode) {
            gAcqPosturo.reset();
            if (engine::gAcqui && ViewOf(*engine::gAcqui).FootPicture[0]) {
                ViewOf(*engine::gAcqui).FootPicture[0].reset();
                ViewOf(*engine::gAcqui).FootPicture[1].reset();
            }
        } else {
            gAcqCouplage.reset();
        }
        if (engine::gAcqui)
            engine::gAcqui->FreeSlotStreams();
        if (gMain) {
            for (db::Table* t : {&gMain->TPosturo, &gMain->TAcq, &gMain->TPla, &gMain->TRef, &gMain->tTmpStep, &gMain->tNorm})
                if (t->isOpen())
                    t->close();
            gMain.reset();
        }
    } catch (const std::exception& e) {
        ui::messageBox(QString("NBExit : ") + QString::fromUtf8(e.what()), "NorvBox", ui::Buttons::Ok, ui::Icon::Error);
    }
    LogLine("NBExit - end function");
    return result;
}

int CheckDBVersion(const QString& alias, bool create, int minimumVersion)
{
    LogLine("Check version DB");
    db::Aliases aliases;
    if (create) {
        aliases.remove(alias);
        const QString folder = resolvePath(gDataPath, "DATA");
        if (!aliases.add(alias, folder))
            return -1;
        gAliasPath = folder;
    } else {
        const QString folder = aliases.path(alias);
        if (folder.isEmpty())
            return -1;
        gAliasPath = folder;
    }
    LogLine("Alias path : " + gAliasPath);
    if (!QFile::exists(os::join(gAliasPath, db::kDatabaseFile)))
        return -2;
    QSqlDatabase database = db::connectionForFolder(gAliasPath);
    if (!db::tableExists(database, "Version"))
        return -2;
    db::Table version(gAliasPath, "version.db");
    int result = 1;
    if (!version.open() || !version.findKey({QStringLiteral("Data")})) {
        result = -3;
    } else if (int(std::nearbyint(version.asFloat("Version") * 10.0)) < minimumVersion) {
        result = -4;
    } else if (alias != "KESTRAMI") {
        for (bool more = version.first(); more; more = version.next()) {
            const QString table = version.asString("NomTable").trimmed();
            if (!db::tableExists(database, table)) {
                result = -5;
                break;
            }
        }
    }
    LogLine("DB version : " + version.asString("Version"));
    version.close();
    return result;
}

QString VersionText() { return os::formatFloat2(kLibraryVersion); }

} // namespace norv::lib
