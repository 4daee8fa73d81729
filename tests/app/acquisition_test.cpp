// Acquisition from the main window with the library played by a fake: the checks before a run,
// the kind dialog, the run steered by the buttons while the library's call pumps the messages,
// the measurement row and what a failed or cancelled run leaves, the weight warning, the drift log
// and the window messages.
#include "appenv.h"

#include "app/core/acqcontroller.h"
#include "app/core/context.h"
#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/driftlog.h"
#include "app/core/mesures.h"
#include "app/core/newmesure.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/core/settings.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/acqprompt.h"
#include "app/dialogs/paramcou.h"
#include "app/dialogs/typeform.h"
#include "app/tools/multistep/xacqdyn.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/widgets/notememo.h"
#include "app/pages/patient/patientpage.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/paint/paintbox.h"
#include "platform/winmsg/winmsg.h"

#include <QCheckBox>
#include <stdexcept>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace norv::app;

namespace {

// A library whose run waits, pumping messages as the real one does, until it is validated or
// cancelled; then gives `id` or `cancelResult`.
struct RunLibrary : norv::test::FakeLibrary {
    int id = 41;
    int cancelResult = -3;
    int runs = 0;
    std::atomic<int> validates{0}, cancels{0}, pauses{0};
    int lastMode = -1;
    float lastWeight = -1;
    std::uint16_t lastDelay = 0;
    bool lastNoDialog = false;
    std::function<void()> during; // called once the run is going
    QList<int> deleted;
    QList<QPair<int, int>> cgReads; // (image, foot)
    QList<QString> corrections;
    int images = 12;
    QList<int> positioners;
    void SetPositioneur(int mode) override { positioners << mode; }
    bool failSwitches = false; // a display switch that fails in the middle of a start
    int Config(int number, int on) override
    {
        if (failSwitches) {
            failSwitches = false;
            throw std::runtime_error("switch");
        }
        return FakeLibrary::Config(number, on);
    }

    int Create(int mode, float weight, std::uint16_t& delay, bool noDialog, bool) override
    {
        ++runs;
        lastMode = mode, lastWeight = weight, lastDelay = delay, lastNoDialog = noDialog;
        const int v0 = validates, c0 = cancels;
        if (during)
            QTimer::singleShot(0, during);
        const QDeadlineTimer deadline(10000);
        while (validates == v0 && cancels == c0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return cancels != c0 ? cancelResult : id;
    }
    void Validate() override { ++validates; }
    void Cancel() override { ++cancels; }
    bool Pause() override { return ++pauses % 2; }
    int NbImg(int) override { return images; }
    int GetTime(int, int image) override { return image * 10; }
    int GetFreq(int) override { return 100; }
    int Delete(int recording) override
    {
        deleted << recording;
        return 1;
    }
    int GetCgCoord(int, int image, int foot, float& x, float& y) override
    {
        cgReads << qMakePair(image, foot);
        x = float(image), y = 0;
        return 1;
    }
    int RotateLeft(int foot) override { return corrections << QString("L%1").arg(foot), 1; }
    int RotateRight(int foot) override { return corrections << QString("R%1").arg(foot), 1; }
    int Center(int, int foot) override { return corrections << QString("C%1").arg(foot), 1; }
    int SaveModif() override { return corrections << "save", 1; }
    int LoadData(int) override { return images; }
    // Coupled passes end at once with the next of `couplages` (0 once they run out).
    QList<int> couplages;
    QStringList situations;
    QList<bool> platesOff;
    int CreateCouplage(int, int, const QString&, const QString& situation, int, int, int, float, bool plateOff) override
    {
        ++runs;
        situations << situation;
        platesOff << plateOff;
        return couplages.isEmpty() ? 0 : couplages.takeFirst();
    }
    void InitDraw(int, int, int, int, int) override {}
    int Draw(int, int, int, int) override { return -3; }
    // Step calls come back without a step.
    int steps = 0;
    bool stepsNoDialog = false;
    int CreateStepDyn(bool, float, int&, std::vector<std::array<float, 6>>&, bool noDialog) override
    {
        ++steps;
        stepsNoDialog = noDialog;
        return -1;
    }
    int StopAcqContinue() override { return 1; }
};

struct Acquisition : ::testing::Test {
    norv::test::AppEnv env;
    RunLibrary lib;
    std::unique_ptr<norv::app::ScopedLibrary> scoped;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<StartForms> forms;

    void SetUp() override
    {
        env.makeDatabase();
        lib.presence = 1;
        scoped = std::make_unique<norv::app::ScopedLibrary>(lib);
    }
    void TearDown() override
    {
        forms.reset();
        AcqEnabled = false;
        F_Data = nullptr;
        data.reset();
        EditionState = 0;
        ClearTerminate();
    }
    void start(std::int16_t variant = 0, const QByteArray& settings = "[Main]\nOneShot=0\n")
    {
        env.write("qoral.ini", settings);
        env.initDefine();
        EditionState = variant;
        InitTheme();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        forms = std::make_unique<StartForms>();
        norv::test::showMainWindow();
        fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
        env.boxes.clear();
    }
    // A patient and an examination of `date`, current.
    void examination(QDate date, const QString& weight = "70")
    {
        TF_Data& d = *F_Data;
        ASSERT_TRUE(d.tPat.append() && d.tPat.setValue("NOM", "MARTIN") && d.tPat.setValue("PRENOM", "Léa") &&
                    d.tPat.setValue("POIDS", weight) && d.tPat.post())
            << d.tPat.lastError().toStdString();
        ASSERT_TRUE(d.tExa.append() && d.tExa.setValue("DATE_EXA", date) && d.tExa.setValue("Poids", weight) &&
                    d.tExa.post())
            << d.tExa.lastError().toStdString();
    }
    TAcquisitionPage& page() { return *fmNorvMain->TS_Mesure; }
    // The kind dialog answers with `button` when it shows.
    void chooseKind(QPushButton* button)
    {
        QTimer::singleShot(0, button, [button] { button->click(); });
    }
    void newAcquisition()
    {
        fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
        fmNorvMain->PC_PAGEChange();
        page().B_Mes_New->click();
    }
    // Waits for the run that the click started to end.
    bool runEnded(int runs)
    {
        const QDeadlineTimer deadline(15000);
        while ((lib.runs < runs || fmNorvMain->TS_Mesure->Commands()->Acq->Running()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        return lib.runs >= runs && !fmNorvMain->TS_Mesure->Commands()->Acq->Running();
    }
    int mesureRows() const
    {
        norv::db::Table t(env.path("DATA"), "Mesure");
        t.open();
        return t.recordCount();
    }
};

} // namespace

TEST_F(Acquisition, StaticAndDynamicThroughTheButtonsEndAsRowsShownOnTheAnalysisPage)
{
    const struct {
        std::int16_t variant;
        bool dynamic;
        QString type;
        QStringList boxes;
    } cases[] = {{0, false, "S", {}},
                 {0, true, "D", {}},
                 {2, true, "T", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        start(c.variant);
        examination(QDate::currentDate());
        const int before = lib.runs;
        lib.id = 41 + before;
        chooseKind(c.dynamic ? fmType->B_Dyn : fmType->B_Stat);
        // The note typed while the plate runs goes with the row; then the operator validates.
        lib.during = [this] {
            EXPECT_TRUE(page().B_Mes_Ok->isEnabled());
            EXPECT_FALSE(page().B_Mes_New->isEnabled());
            EXPECT_TRUE(page().pbLive->isVisible());
            page().ed_Note->setPlainText("appui externe");
            page().B_Mes_Ok->click();
        };
        newAcquisition();
        ASSERT_TRUE(runEnded(before + 1));
        EXPECT_EQ(lib.lastMode, c.dynamic ? 1 : 0);
        EXPECT_FLOAT_EQ(lib.lastWeight, 70.0f);
        EXPECT_FALSE(lib.lastNoDialog);
        norv::db::Table& mes = F_Data->tMes;
        ASSERT_FALSE(mes.isEmpty());
        EXPECT_EQ(mes.asInteger("FK_Dat"), lib.id);
        EXPECT_EQ(mes.asString("Type"), c.type);
        EXPECT_EQ(mes.asInteger("NbImage"), 12);
        EXPECT_EQ(mes.asInteger("Duree"), 120);
        EXPECT_EQ(mes.asInteger("FK_Exa"), F_Data->tExa.asInteger("PK_Exa"));
        EXPECT_EQ(mes.asString("Note"), "appui externe");
        EXPECT_EQ(fmNorvMain->PC_PAGE->ActivePageIndex(), TfmNorvMain::PageDetail);
        EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageDetail);
        EXPECT_FALSE(page().B_Pause->isEnabled());
        EXPECT_TRUE(page().B_Mes_New->isEnabled());
        EXPECT_FALSE(page().pbLive->isVisible());
        EXPECT_FALSE(fmNorvMain->Context().NewRecord);
        EXPECT_EQ(env.boxes, c.boxes);
        TearDown();
    }
}

TEST_F(Acquisition, ChecksBeforeTheRunChangeNothing)
{
    start();
    examination(QDate::currentDate().addDays(-1));
    newAcquisition();
    // New is off for an examination of another day; its command (F2, a remote start) still says why.
    EXPECT_FALSE(page().B_Mes_New->isEnabled());
    EXPECT_TRUE(env.boxes.isEmpty());
    page().Commands()->B_NewClick();
    EXPECT_EQ(env.boxes, QStringList{"L'examen et la mesure doivent être créés le même jour !"});
    EXPECT_EQ(lib.runs, 0);

    // Today's examination, but the plate does not answer.
    F_Data->tExa.edit();
    F_Data->tExa.setValue("DATE_EXA", QDate::currentDate());
    ASSERT_TRUE(F_Data->tExa.post());
    emit fmNorvMain->Context().Notifier->examinationChanged();
    EXPECT_TRUE(page().B_Mes_New->isEnabled());
    env.boxes.clear();
    lib.presence = -1;
    newAcquisition();
    EXPECT_EQ(env.boxes, QStringList{"Assurez-vous que la plate-forme est active"});

    // The kind dialog cancelled: no run, no row, no display switch, the page back to browsing.
    lib.presence = 1;
    env.boxes.clear();
    lib.switches.clear();
    bool pauseWhileChoosing = true;
    QTimer::singleShot(0, fmType->btnCancel, [&] {
        pauseWhileChoosing = page().B_Pause->isEnabled();
        fmType->btnCancel->click();
    });
    page().B_Mes_New->click();
    EXPECT_FALSE(pauseWhileChoosing);
    EXPECT_EQ(lib.runs, 0);
    EXPECT_EQ(mesureRows(), 0);
    EXPECT_TRUE(lib.switches.isEmpty());
    EXPECT_FALSE(page().B_Pause->isEnabled());
    EXPECT_TRUE(page().B_Mes_Test->isEnabled());
    EXPECT_TRUE(env.boxes.isEmpty());
}

TEST_F(Acquisition, AStartThatFailsMidwayGivesThePlateBackToItsSleepTimer)
{
    start();
    examination(QDate::currentDate());
    AppSettings().set("VeilleWifi", true);
    fmNorvMain->tmSleepMode->setInterval(600000); // does not fire during the test
    fmNorvMain->tmSleepMode->start();
    // The next switch, once the kind is chosen, fails.
    QTimer::singleShot(0, fmType->B_Stat, [this] {
        lib.failSwitches = true;
        fmType->B_Stat->click();
    });
    ASSERT_TRUE(AppSettings().flag("VeilleWifi"));
    newAcquisition();
    EXPECT_FALSE(lib.failSwitches) << "the start never reached its switches";
    EXPECT_EQ(lib.runs, 0);
    EXPECT_TRUE(fmNorvMain->tmSleepMode->isActive()) << "stopped for good once";
    EXPECT_TRUE(page().B_Mes_New->isEnabled());
    EXPECT_FALSE(page().B_Pause->isEnabled());
    AppSettings().set("VeilleWifi", false);
    fmNorvMain->tmSleepMode->stop();
}

TEST_F(Acquisition, ACancelledRunStoresNothingAndIsNoDefect)
{
    start();
    examination(QDate::currentDate());
    // The operator's cancel: nothing stored, nothing said.
    chooseKind(fmType->B_Stat);
    lib.during = [this] { page().B_Mes_Cancel->click(); };
    newAcquisition();
    ASSERT_TRUE(runEnded(1));
    EXPECT_EQ(mesureRows(), 0);
    EXPECT_TRUE(page().TB_AcquiCaption->text().isEmpty());
    EXPECT_EQ(fmNorvMain->PC_PAGE->ActivePageIndex(), TfmNorvMain::PageMesure);

    // The same code without the operator asking: the acquisition failed.
    chooseKind(fmType->B_Stat);
    lib.during = [this] { ++lib.cancels; };
    newAcquisition();
    ASSERT_TRUE(runEnded(2));
    EXPECT_EQ(mesureRows(), 0);
    EXPECT_EQ(page().TB_AcquiCaption->text(), "Défaut d'acquisition");

    // Every other failure says what happened and that nothing was stored; the library is silent on a
    // plate that would not start, so that one also comes in a box. A refused dialog says nothing.
    struct Case {
        int code;
        const char* says;
        bool box;
    };
    int runs = 2;
    for (const Case& c : {Case{-6, "n'a pas démarré", true}, Case{-5, "menée à son terme", false},
                          Case{-2, "pas prête", true}, Case{-1, "", false}}) {
        SCOPED_TRACE(c.code);
        env.boxes.clear();
        lib.cancelResult = c.code;
        chooseKind(fmType->B_Stat);
        newAcquisition();
        ASSERT_TRUE(runEnded(++runs));
        EXPECT_EQ(mesureRows(), 0);
        const QString caption = page().TB_AcquiCaption->text();
        EXPECT_TRUE(caption.contains(c.says)) << qPrintable(caption);
        EXPECT_EQ(caption.contains("Rien n'a été enregistré"), *c.says != 0) << qPrintable(caption);
        EXPECT_EQ(env.boxes.size(), c.box ? 1 : 0) << qPrintable(env.boxes.join('|'));
    }
}

TEST_F(Acquisition, RequestsFromAnotherThreadReachTheRunningCall)
{
    start();
    TAcqController& run = *fmNorvMain->TS_Mesure->Commands()->Acq;
    std::thread asker;
    lib.during = [&] {
        asker = std::thread([&] {
            run.Pause();
            run.Validate();
        });
    };
    int id = 0;
    QObject::connect(&run, &TAcqController::finished, [&](int r, quint16) { id = r; });
    ASSERT_TRUE(run.Start(AcqRequest{}));
    EXPECT_FALSE(run.Start(AcqRequest{})); // one run at a time
    const QDeadlineTimer deadline(10000);
    while (id == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    asker.join();
    EXPECT_EQ(id, lib.id);
    EXPECT_EQ(lib.pauses, 1);
    EXPECT_FALSE(run.Running());
}

// The acquisition commands on their page, with a context made here and no main window: a new
// acquisition validated is stored and asks for the analysis page; cancelled, it stores nothing.
TEST_F(Acquisition, NewValidateAndCancelOnThePageAlone)
{
    env.write("qoral.ini", "[Main]\nOneShot=0\n");
    env.initDefine();
    SetupShortDate();
    InitTheme();
    data = std::make_unique<TF_Data>();
    F_Data = data.get();
    examination(QDate::currentDate());
    TfmType kind;
    fmType = &kind;
    AcqEnabled = true; // the plate was found
    QWidget window;
    TNotifier notifier;
    TMesures mesures{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TContext ctx;
    ctx.Data = data.get();
    ctx.Mesures = &mesures;
    ctx.Notifier = &notifier;
    ctx.Window = &window;
    TAcquisitionPage acq(1.0);
    acq.Attach(ctx);
    ASSERT_TRUE(acq.Commands());
    TAcqController& run = *acq.Commands()->Acq;
    QList<int> shown, loads;
    QList<bool> running, busy;
    QObject::connect(&notifier, &TNotifier::showPage, [&](int page) { shown << page; });
    QObject::connect(&notifier, &TNotifier::loadCurrentMesureAsked, [&](int n) { loads << n; });
    QObject::connect(&notifier, &TNotifier::acquisitionRunning, [&](bool on) { running << on; });
    QObject::connect(&notifier, &TNotifier::plateBusy, [&](bool on) { busy << on; });
    const auto ended = [&](int runs) {
        const QDeadlineTimer deadline(15000);
        while ((lib.runs < runs || run.Running()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        return lib.runs >= runs && !run.Running();
    };

    chooseKind(kind.B_Stat);
    lib.during = [&] {
        EXPECT_TRUE(acq.B_Pause->isEnabled());
        acq.ed_Note->setPlainText("sur la page");
        acq.B_Mes_Ok->click();
    };
    acq.B_Mes_New->click();
    ASSERT_TRUE(ended(1));
    EXPECT_EQ(mesureRows(), 1);
    EXPECT_EQ(data->tMes.asString("Note"), "sur la page");
    EXPECT_EQ(data->tMes.asInteger("FK_Dat"), lib.id);
    EXPECT_EQ(shown, QList<int>{PageDetail});
    EXPECT_EQ(mesures.CurView, PageDetail);
    EXPECT_EQ(loads, QList<int>{1});
    EXPECT_EQ(running, (QList<bool>{true, false}));
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_FALSE(ctx.NewRecord);
    EXPECT_TRUE(acq.B_Mes_New->isEnabled());
    EXPECT_FALSE(acq.B_Pause->isEnabled());

    chooseKind(kind.B_Stat);
    lib.during = [&] { acq.B_Mes_Cancel->click(); };
    acq.B_Mes_New->click();
    ASSERT_TRUE(ended(2));
    EXPECT_EQ(mesureRows(), 1);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(loads, (QList<int>{1, 1})); // the slots as they were
    EXPECT_TRUE(acq.TB_AcquiCaption->text().isEmpty());
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();
    fmType = nullptr;
}

TEST_F(Acquisition, AveragedStaticAndRemoteStartSkipTheDialogs)
{
    start(0, "[Main]\nOneShot=0\n[Options]\nStatMoy=1\nStatTemps=10\n");
    examination(QDate::currentDate(), "70,5");
    lib.during = [this] { page().B_Mes_Ok->click(); };
    chooseKind(fmType->B_Stat);
    newAcquisition();
    ASSERT_TRUE(runEnded(1));
    EXPECT_EQ(lib.lastDelay, 1000);
    EXPECT_TRUE(lib.lastNoDialog);
    EXPECT_FLOAT_EQ(lib.lastWeight, 70.5f);
}

TEST_F(Acquisition, AutomaticStraighteningComparesTheFirstAndLastImages)
{
    start();
    const struct {
        int images;
        QList<QPair<int, int>> reads;
        QStringList corrections;
    } cases[] = {
        {12, {{1, 1}, {11, 1}, {1, 2}, {11, 2}}, {"L1", "C1", "L2", "C2", "save"}},
        // One image: image 1 against itself, never image 0.
        {1, {{1, 1}, {1, 1}, {1, 2}, {1, 2}}, {"R1", "C1", "R2", "C2", "save"}},
    };
    for (const auto& c : cases) {
        lib.cgReads.clear();
        lib.corrections.clear();
        fmNorvMain->TS_Mesure->Commands()->CorrectNewRecording(41, TfmType::KindDynamic, c.images);
        EXPECT_EQ(lib.cgReads, c.reads) << c.images;
        EXPECT_EQ(lib.corrections, c.corrections) << c.images;
    }
    // A static recording is only centred, when the settings ask for it.
    lib.corrections.clear();
    fmNorvMain->TS_Mesure->Commands()->CorrectNewRecording(41, TfmType::KindStatic, 1);
    EXPECT_TRUE(lib.corrections.isEmpty());
}

TEST_F(Acquisition, ARecordingWhoseRowCannotBeWrittenIsRemovedAndTold)
{
    norv::db::Table closed;
    QString error;
    EXPECT_EQ(AppendMesureRow(closed, NewMesure{77, "S", {}, {}}, error), 0);
    EXPECT_EQ(lib.deleted, QList<int>{77});
    EXPECT_TRUE(error.startsWith("La mesure n'a pas pu être enregistrée")) << error.toStdString();
}

TEST(AcqPrompt, WeightWarningNeverHoldsTheValidationBack)
{
    const struct {
        QString poids;
        float measured;
        bool warning;
    } cases[] = {
        {"70", 60.0f, true}, {"70", 68.0f, false}, {"70", 4.0f, false}, // nobody on the platform
        {"70,5", 60.0f, true}, {"70.5", 68.5f, false}, {"", 60.0f, false}, {"soixante", 60.0f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeightWarningFor(c.poids, 2, c.measured), c.warning) << c.poids.toStdString() << " " << c.measured;
}

TEST(DriftLog, TheLastLineGetsTheKeyNotTheNameAndTheFileIsReplacedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("_dravo.log");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("first;1\r\nsecond;2\r\n");
    f.close();
    DriftFacts facts{true, false, 12, 7, "10:05:00", 70, 68.6f};
    ASSERT_TRUE(CompleteDriftLog(path, facts));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first;1\r\nsecond;2;1;0;12;;7;10:05:00;70;69\r\n"));
    f.close();
    EXPECT_FALSE(CompleteDriftLog(dir.filePath("missing.log"), facts));
}

TEST_F(Acquisition, WindowMessagesRunRemoteAcquisitionsButNeverUnderAModalDialog)
{
    start();
    examination(QDate::currentDate());
    const norv::winmsg::Handle handle = fmNorvMain->Handle();

    // Under a modal dialog the command is refused and nothing runs.
    std::intptr_t answer = -1;
    QDialog modal(fmNorvMain);
    QTimer::singleShot(0, &modal, [&] {
        answer = norv::winmsg::sendMessage(handle, 32561, 0, 0);
        modal.reject();
    });
    modal.exec();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(lib.runs, 0);

    // Without acquisitions the command is dropped without a word.
    AcqEnabled = false;
    EXPECT_EQ(norv::winmsg::sendMessage(handle, 32562, 0, 0), 0);
    EXPECT_EQ(lib.runs, 0);
    AcqEnabled = true;

    // A remote dynamic acquisition asks nothing; the remote validate ends it.
    lib.during = [&] { EXPECT_EQ(norv::winmsg::sendMessage(handle, 32564, 0, 0), 1); };
    EXPECT_EQ(norv::winmsg::sendMessage(handle, 32562, 0, 0), 1);
    ASSERT_TRUE(runEnded(1));
    EXPECT_EQ(lib.lastMode, 1);
    EXPECT_TRUE(lib.lastNoDialog);
    EXPECT_EQ(F_Data->tMes.asString("Type"), "D");
    EXPECT_EQ(fmType->RemoteStart, 0);

    // A remote multi-step acquisition opens its window without the kind dialog; the remote cancel
    // closes it without a question and nothing is stored.
    const int rows = F_Data->tMes.recordCount();
    bool opened = false;
    std::intptr_t cancelled = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!fmXAcqDyn || !fmXAcqDyn->isVisible() || lib.steps == 0 || opened)
            return;
        opened = true;
        cancelled = norv::winmsg::sendMessage(handle, 32565, 0, 0);
    });
    poll.start(20);
    env.boxes.clear();
    EXPECT_EQ(norv::winmsg::sendMessage(handle, 32566, 0, 0), 1);
    poll.stop();
    EXPECT_TRUE(opened);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(lib.stepsNoDialog);
    EXPECT_EQ(fmXAcqDyn, nullptr);
    EXPECT_EQ(F_Data->tMes.recordCount(), rows);
    EXPECT_TRUE(env.boxes.isEmpty()) << qPrintable(env.boxes.join("|"));
    EXPECT_EQ(lib.runs, 1);
    // Video requests find no camera.
    for (std::uint32_t msg : {32537u, 32538u, 32544u, 32545u, 32548u})
        EXPECT_EQ(norv::winmsg::sendMessage(handle, msg, 1, 0), 1) << msg;

    // Another program reaches the same window procedure through the window's socket.
    const int first = F_Data->tPat.asInteger("PK_PAT");
    TF_Data& d = *F_Data;
    ASSERT_TRUE(d.tPat.append() && d.tPat.setValue("NOM", "DURAND") && d.tPat.setValue("PRENOM", "Jean") &&
                d.tPat.post());
    ASSERT_NE(d.tPat.asInteger("PK_PAT"), first);
    ASSERT_TRUE(fmNorvMain->ListenForOutsidePrograms(QString("test-main-%1").arg(QCoreApplication::applicationPid())));
    QLocalSocket peer;
    peer.connectToServer(QString("norv99-window-test-main-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(peer.waitForConnected(1000));
    QByteArray select(12, '\0');
    qToLittleEndian<std::uint32_t>(32531, select.data());
    qToLittleEndian<std::int32_t>(first, select.data() + 4);
    peer.write(select);
    peer.waitForBytesWritten(1000);
    const QDeadlineTimer selected(60000);
    while (d.tPat.asInteger("PK_PAT") != first && !selected.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(d.tPat.asInteger("PK_PAT"), first);

    // A patient chosen by a coupled program while an edit is in progress is refused.
    fmNorvMain->TS_Patient->B_Pat_OK->setEnabled(true);
    env.boxes.clear();
    EXPECT_EQ(norv::winmsg::sendMessage(handle, 32531, 5, 0), 0);
    EXPECT_EQ(env.boxes, QStringList{"Mode édition activé ... Vous devez valider ou annuler !"});
}

TEST_F(Acquisition, KindDialogKeepsThePositionerAndHoldsACoupledChoiceWhileThePlatformIsLoaded)
{
    env.write("NORVBOX.INI", "[Config]\nPositioneur=1\n");
    start(1); // the posturology variant: the fourth kind is the coupled one
    TfmType& type = *fmType;
    EXPECT_TRUE(type.cbPos->isChecked());
    EXPECT_EQ(type.B_Posturo->text(), "Couplage");
    EXPECT_TRUE(type.pScan->isHidden()); // no scanner source

    // The positioner option goes to the library at once and to the settings when the dialog closes.
    QTimer::singleShot(0, &type, [&] {
        type.cbPos->click();
        type.B_Stat->click();
    });
    EXPECT_EQ(type.exec(), QDialog::Accepted);
    EXPECT_EQ(type.Kind, TfmType::KindStatic);
    EXPECT_EQ(lib.positioners, (QList<int>{0, 0}));
    EXPECT_EQ(norv::IniFile(LibrarySettingsPath()).readInteger("Config", "Positioneur", -1), 0);

    // Someone on the platform: the coupled choice is refused, and so is a cancel, until they step off.
    lib.emptyTest = 2;
    bool heldOpen = false;
    QTimer::singleShot(0, &type, [&] {
        type.B_Posturo->click();
        type.btnCancel->click();
        heldOpen = type.isVisible();
        lib.emptyTest = 1;
        type.B_Posturo->click();
    });
    EXPECT_EQ(type.exec(), QDialog::Accepted);
    EXPECT_TRUE(heldOpen);
    EXPECT_EQ(type.Kind, TfmType::KindCoupled);
    EXPECT_EQ(type.PlateLoaded, 0);
    EXPECT_EQ(env.boxes.count("Faire descendre le patient de la plate-forme AVANT de cliquer sur Ok !"), 2);
    EXPECT_EQ(lib.positioners.last(), 2); // a coupled recording always runs with the positioner
}

// Annuler after changing the options leaves the kind, the positioner and the settings as they were.
TEST_F(Acquisition, KindDialogAnnulerKeepsTheChoicesOfBefore)
{
    env.write("NORVBOX.INI", "[Config]\nPositioneur=1\n");
    start(0);
    TfmType& type = *fmType;
    type.Kind = TfmType::KindDynamic;
    for (QPushButton* leave : {type.btnCancel, static_cast<QPushButton*>(nullptr)}) {
        QTimer::singleShot(0, &type, [&] {
            type.cbPos->click();
            EXPECT_EQ(type.Positioner, 0);
            if (leave)
                leave->click();
            else
                type.reject(); // Echap or the window's close
        });
        EXPECT_EQ(type.exec(), QDialog::Rejected);
        EXPECT_EQ(type.Kind, TfmType::KindDynamic);
        EXPECT_TRUE(type.cbPos->isChecked());
        EXPECT_EQ(type.Positioner, 1);
        EXPECT_EQ(lib.positioners.last(), 1);
        EXPECT_EQ(norv::IniFile(LibrarySettingsPath()).readInteger("Config", "Positioneur", -1), 1);
    }
}

TEST_F(Acquisition, ACoupledSeriesAsksItsProtocolAndACutShortSeriesKeepsItsRowsButLoadsNothing)
{
    start(1);
    examination(QDate::currentDate());
    TF_Data& d = *F_Data;
    ASSERT_TRUE(d.tExa.edit() && d.tExa.setValue("Pointure", "40") && d.tExa.setValue("Taille", "170") &&
                d.tExa.post());

    // A new practice has no protocol yet: the run says where to make one and asks nothing.
    int asked = 0;
    TfmParamCou::Driver = [&](TfmParamCou& dialog) {
        ++asked;
        dialog.setResult(2);
    };
    env.boxes.clear();
    chooseKind(fmType->B_Posturo);
    newAcquisition();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(lib.runs, 0);
    ASSERT_FALSE(env.boxes.isEmpty());
    EXPECT_TRUE(env.boxes.last().contains("Fichiers > Protocoles")) << qPrintable(env.boxes.join('|'));

    ASSERT_TRUE(d.tType.append() && d.tType.setValue("Code", "ROMBERG") && d.tType.setValue("Duree", "25.6") &&
                d.tType.setValue("Freq", 40) && d.tType.setValue("Nb_Mesures", 3) &&
                d.tType.setValue("MES_1", "0000000") && d.tType.setValue("MES_2", "1000000") &&
                d.tType.setValue("MES_3", "0100000") && d.tType.setValue("PRESSIONS", true) && d.tType.post());
    fmParamCou->FillProtocols();
    const auto coupled = [this](int runs) {
        chooseKind(fmType->B_Posturo);
        newAcquisition();
        return runEnded(runs);
    };

    // The protocol dialog refused: no pass runs, nothing is stored.
    chooseKind(fmType->B_Posturo);
    newAcquisition();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(lib.runs, 0);
    EXPECT_EQ(mesureRows(), 0);

    // The second pass fails: the first one stays stored, the series stops and nothing is loaded.
    TfmParamCou::Driver = nullptr;
    lib.couplages = {51, -3};
    ASSERT_TRUE(coupled(2));
    EXPECT_EQ(lib.situations, (QStringList{"0000000", "1000000"}));
    EXPECT_EQ(lib.platesOff, (QList<bool>{false, false})) << "a protocol with the pressure plate records its images";
    EXPECT_EQ(mesureRows(), 1);
    EXPECT_EQ(d.tMes.asString("Type"), "C");
    EXPECT_EQ(fmNorvMain->Mesures->LoadedCount, 0);
    EXPECT_TRUE(page().TB_AcquiCaption->text().isEmpty());
    EXPECT_TRUE(page().ePoids->text().isEmpty());

    // A plate that stops answering mid-series: the caption says which pass was lost and what is kept.
    lib.couplages = {52, -6};
    ASSERT_TRUE(coupled(4));
    EXPECT_EQ(mesureRows(), 2);
    EXPECT_EQ(page().TB_AcquiCaption->text(),
              "La mesure 2 sur 3 n'a pas été enregistrée : la plate-forme n'a pas démarré (vérifiez qu'elle est "
              "branchée et allumée) ; les mesures précédentes sont conservées.");

    // A situation the library refuses (no digit second) is said before any pass runs.
    ASSERT_TRUE(d.tType.edit() && d.tType.setValue("MES_2", "YFA0000") && d.tType.post());
    env.boxes.clear();
    lib.couplages = {53};
    chooseKind(fmType->B_Posturo);
    newAcquisition();
    QCoreApplication::processEvents();
    EXPECT_EQ(lib.runs, 4);
    EXPECT_EQ(mesureRows(), 2);
    const QString why = "Le protocole « ROMBERG » ne peut pas être enregistré : la situation de la mesure 2 "
                        "(« YFA0000 ») doit avoir un chiffre en deuxième caractère. Corrigez-la dans Fichiers > "
                        "Protocoles.";
    EXPECT_TRUE(env.boxes.contains(why)) << qPrintable(env.boxes.join('|'));
}
