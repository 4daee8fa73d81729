// Opening a stored dynamic measurement of 2,000 images of 64 x 64 in the program (the
// loaded-measurements model through the library, both feet into their slots with their indices),
// beside the library's own load of the same recordings alone. Each open takes another recording
// than the last, as a user going through a patient's measurements does, so every load rewrites the
// scratch step table. The first open after the program started is timed too, each in a process of
// its own that starts the whole program on the same practice, beside a later open in that program.
#include "app/core/define.h"
#include "app/core/defineinit.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/shell/norvmain.h"
#include "app/shell/startup.h"
#include "library/face/norvbox.h"
#include "ratios.h"
#include "walkpractice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <optional>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using namespace norv;

constexpr int kImages = 2000;

struct Practice : bench::WalkPractice {
    Practice() : WalkPractice({kImages, kImages}) {}
};

// Made at first use and let go before the application, whose windows the library closes then.
std::optional<Practice>& practiceSlot()
{
    static std::optional<Practice> p;
    return p;
}

Practice& practice()
{
    if (!practiceSlot())
        practiceSlot().emplace();
    return *practiceSlot();
}

// The program's loaded-measurements model and the row of a dynamic measurement to open into it.
struct Opener {
    app::LibraryApi library;
    app::ScopedLibrary scoped{library};
    app::TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    app::MesureRow row = [] {
        app::MesureRow r;
        r.type = "D";
        r.pointure = "40";
        return r;
    }();

    bool Open(int id) { return m.LoadMesure(1, id, row) == app::TMesures::Loaded; }
};

void BM_OpenDynamicMeasurement(benchmark::State& state)
{
    Practice& p = practice();
    if (!p.ready)
        return state.SkipWithError("no practice");
    Opener o;
    int next = 0;
    for (auto _ : state) {
        if (!o.Open(p.ids[std::size_t(next)]) || o.m.Slots[2].NbImages != kImages / 2) {
            state.SkipWithError("the measurement did not open");
            break;
        }
        next = 1 - next;
    }
}

void BM_LibraryLoadAlone(benchmark::State& state)
{
    Practice& p = practice();
    if (!p.ready)
        return state.SkipWithError("no practice");
    int next = 0;
    for (auto _ : state) {
        if (NBLoadData(p.ids[std::size_t(next)], nullptr) != kImages) {
            state.SkipWithError("the recording did not load");
            break;
        }
        next = 1 - next;
    }
}

// What a fresh process times: the program's first open of a measurement after its start, or a
// later open in it (after another recording).
enum class Open { First, Later };

// Child side: starts the program on the practice in `folder` (no login, every box answered) and,
// once its window shows and its plate detection ended, opens `first`, then `other`, then `first`
// again through the main window's loaded measurements; prints the first and the last open's seconds.
int RunStarted(const QString& folder, int first, int other)
{
    qputenv("NORV_HOME", folder.toUtf8());
    lib::SetProgramFolder(folder);
    QApplication::setApplicationName("Norv99");
    app::InitDefine();
    app::LoginRequired = false;
    ui::ScopedAnswerer answerer([](const ui::Box&) { return int(ui::Ok); });
    double firstSeconds = -1, laterSeconds = -1;
    app::StartupOptions options;
    options.instanceFolder = folder;
    options.runLoop = [&] {
        QElapsedTimer deadline;
        deadline.start();
        while (app::fmNorvMain->PlateDetecting() && deadline.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        app::MesureRow row;
        row.type = "D";
        row.pointure = "40";
        app::TMesures& m = *app::fmNorvMain->Mesures;
        const auto timed = [&](int id) {
            const auto start = std::chrono::steady_clock::now();
            const bool opened = m.LoadMesure(1, id, row) == app::TMesures::Loaded && m.Slots[2].NbImages == kImages / 2;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return opened ? seconds : -1.0;
        };
        firstSeconds = timed(first);
        timed(other);
        laterSeconds = timed(first);
        app::fmNorvMain->close();
        return 0;
    };
    app::RunProgram(options);
    if (firstSeconds < 0 || laterSeconds < 0)
        return 3;
    std::printf("FIRST %.9f\nLATER %.9f\n", firstSeconds, laterSeconds);
    return 0;
}

// Parent side: each iteration starts the program again and takes one of its two figures.
void TimeStarted(benchmark::State& state, Open what)
{
    Practice& p = practice();
    if (!p.ready)
        return state.SkipWithError("no practice");
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--started", "--folder=" + p.dir.path(), "--first=" + QString::number(p.ids[0]),
                     "--other=" + QString::number(p.ids[1])});
        const bool finished = child.waitForFinished(180000);
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray key = what == Open::First ? "FIRST " : "LATER ";
        const qsizetype at = out.indexOf(key);
        if (!finished || child.exitCode() != 0 || at < 0) {
            state.SkipWithError("the started program did not open the measurement");
            break;
        }
        const QByteArray rest = out.mid(at + key.size());
        state.SetIterationTime(rest.left(rest.indexOf('\n')).trimmed().toDouble());
    }
}

void BM_FirstOpenInStartedProgram(benchmark::State& state) { TimeStarted(state, Open::First); }
void BM_LaterOpenInStartedProgram(benchmark::State& state) { TimeStarted(state, Open::Later); }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args[1] == "--started")
        return RunStarted(args[2].section('=', 1), args[3].section('=', 1).toInt(), args[4].section('=', 1).toInt());
    practice(); // made once, outside the timings
    using norv::bench::InTurns;
    InTurns("BM_LibraryLoadAlone", BM_LibraryLoadAlone, "BM_OpenDynamicMeasurement", BM_OpenDynamicMeasurement,
            [](auto* b) { b->Unit(benchmark::kMillisecond); });
    InTurns("BM_LaterOpenInStartedProgram", BM_LaterOpenInStartedProgram, "BM_FirstOpenInStartedProgram",
            BM_FirstOpenInStartedProgram,
            [](auto* b) { b->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond); });
    using norv::bench::Ratio;
    const int result = norv::bench::RunWithRatios(
        argc, argv,
        {{"BM_OpenDynamicMeasurement", "BM_LibraryLoadAlone", Ratio::Cost, 1.5, true},
         {"BM_FirstOpenInStartedProgram/iterations:3/manual_time",
          "BM_LaterOpenInStartedProgram/iterations:3/manual_time", Ratio::Cost, 1.5, true}});
    practiceSlot().reset();
    return result;
}
