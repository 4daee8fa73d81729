// The program's start on a practice of 10,000 patients, its plate on the simulator: from the start
// of the program body (settings read, single instance, database check, login answered at once) to
// the main window shown with the patient file open (the patient page and the list of every
// patient), and on to the end of the plate detection that follows the window's showing; and from
// the password's Enter at the login to the main window shown. Each start ends with the window
// closed and the library stopped, as at a user's exit.
#include "app/core/define.h"
#include "app/core/defineinit.h"
#include "app/data/seed.h"
#include "app/dialogs/load.h"
#include "app/dialogs/loginpassword.h"
#include "app/models/tablemodel.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/shell/norvmain.h"
#include "app/shell/startup.h"
#include "library/face/lifecycle.h"
#include "platform/db/database.h"
#include "platform/ui/msgbox.h"
#include "patients.h"
#include "ratios.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace norv;

constexpr int kPatients = 10000;

struct Practice {
    QTemporaryDir dir;
    bool ready = false;

    Practice()
    {
        QString error;
        if (!app::SeedDataFolder(dir.path(), app::kDefaultPlate, &error))
            qFatal("%s", qPrintable(error));
        const QString folder = dir.path() + "/DATA";
        QSqlDatabase d = db::connectionForFolder(folder);
        d.transaction();
        if (!bench::InsertPatients(d, kPatients))
            qFatal("no patient row");
        QSqlQuery user(d);
        user.prepare("insert into Users (NOM, PASS_WD) values (?, ?)");
        user.addBindValue("ADMIN");
        user.addBindValue(app::HashPassword("pw"));
        if (!user.exec())
            qFatal("no user");
        d.commit();
        db::closeConnection(folder);
        qputenv("NORV_HOME", dir.path().toUtf8());
        lib::SetProgramFolder(dir.path());
        ready = true;
    }
};

Practice& practice()
{
    static Practice p;
    return p;
}

struct StartTimes {
    double usable = 0;  // seconds to the patient file
    double fromEnter = 0; // seconds from the password's Enter to the main window shown
    double detected = 0; // seconds to the end of the plate detection
    int patients = 0;
    bool plateFound = false;
};

// One start and exit of the program.
StartTimes StartOnce()
{
    StartTimes t;
    app::InitDefine();
    // The login answered at once (the administrator, "pw"); every box and question with OK.
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceEnter;
    ui::ScopedAnswerer answerer([](const ui::Box&) { return int(ui::Ok); },
                                [&](const QString&, const QString& prompt, QString& value) {
                                    value = prompt == "Utilisateur" ? QString("admin") : QString("pw");
                                    if (prompt != "Utilisateur")
                                        sinceEnter.start();
                                    return true;
                                });
    app::StartupOptions options;
    options.instanceFolder = practice().dir.path();
    options.runLoop = [&] {
        t.fromEnter = sinceEnter.isValid() ? double(sinceEnter.nsecsElapsed()) * 1e-9 : 0;
        app::fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
        app::fmLoad->FormShow();
        t.patients = app::fmLoad->patients->rowCount();
        t.usable = double(clock.nsecsElapsed()) * 1e-9;
        QElapsedTimer deadline;
        deadline.start();
        while (app::fmNorvMain->PlateDetecting() && deadline.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        t.detected = double(clock.nsecsElapsed()) * 1e-9;
        t.plateFound = app::AcqEnabled;
        app::fmNorvMain->close();
        return 0;
    };
    app::RunProgram(options);
    return t;
}

void Report(benchmark::State& state, const StartTimes& t)
{
    if (t.patients != kPatients)
        state.SkipWithError("the patient list is not whole");
    else if (!t.plateFound)
        state.SkipWithError("the simulated plate was not found");
}

void BM_StartToPatientFile(benchmark::State& state)
{
    if (!practice().ready)
        return state.SkipWithError("no practice");
    for (auto _ : state) {
        const StartTimes t = StartOnce();
        state.SetIterationTime(t.usable);
        Report(state, t);
    }
}
BENCHMARK(BM_StartToPatientFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_StartToPlateFound(benchmark::State& state)
{
    if (!practice().ready)
        return state.SkipWithError("no practice");
    for (auto _ : state) {
        const StartTimes t = StartOnce();
        state.SetIterationTime(t.detected);
        Report(state, t);
    }
}
BENCHMARK(BM_StartToPlateFound)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_EnterToMainWindow(benchmark::State& state)
{
    if (!practice().ready)
        return state.SkipWithError("no practice");
    for (auto _ : state) {
        const StartTimes t = StartOnce();
        state.SetIterationTime(t.fromEnter);
        Report(state, t);
        if (t.fromEnter <= 0)
            state.SkipWithError("no password was asked");
    }
}
BENCHMARK(BM_EnterToMainWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Norv99");
    practice(); // made once, outside the timings
    using norv::bench::Ratio;
    // Starts per second: at least one means the patient file is open within a second of the start.
    Ratio usable{"BM_StartToPatientFile/iterations:3/manual_time", "", Ratio::PerSecond, 1.0, true};
    Ratio detected{"BM_StartToPlateFound/iterations:3/manual_time", "", Ratio::PerSecond, 0, true};
    // The password check keeps its strength: the forms are built while it runs.
    Ratio login{"BM_EnterToMainWindow/iterations:3/manual_time", "", Ratio::Millis, 500, true};
    return norv::bench::RunWithRatios(argc, argv, {usable, detected, login});
}
