// Opening a stored dynamic measurement of 2,000 images in the program (the loaded-measurements
// model through the library, both feet into their slots with their indices), beside the library's
// own load of the same recordings alone. Each open takes another recording than the last, as a
// user going through a patient's measurements does, so every load rewrites the scratch step table.
// The first open after the program starts is timed too, each in a process of its own that starts
// the library on the same practice, beside the library's first load in such a process.
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "library/face/norvbox.h"
#include "ratios.h"
#include "walkpractice.h"

#include <QApplication>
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

// What a fresh process times: the program's first open of a measurement, or the library's first load.
enum class First { Open, Load };

// Child side: starts the library on the practice in `folder` and prints the first open's seconds.
int RunFirst(First what, const QString& folder, int id)
{
    qputenv("NORV_HOME", folder.toUtf8());
    lib::SetProgramFolder(folder);
    ui::ScopedAnswerer answerer([](const ui::Box&) { return int(ui::Ok); });
    const int init = NBInit(0, -1, "ZRDATA", 0);
    if (init < 0 && init != -5)
        return 2;
    Opener o;
    const auto start = std::chrono::steady_clock::now();
    const bool done = what == First::Open ? o.Open(id)
                                          : NBLoadData(id, nullptr) == kImages;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    NBExit();
    if (!done)
        return 3;
    std::printf("SECONDS %.9f\n", seconds);
    return 0;
}

// Parent side: each iteration starts this program again for one first open, timed inside it.
void TimeFirst(benchmark::State& state, First what)
{
    Practice& p = practice();
    if (!p.ready)
        return state.SkipWithError("no practice");
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {what == First::Open ? "--first=open" : "--first=load", "--folder=" + p.dir.path(),
                     "--id=" + QString::number(p.ids[0])});
        const bool finished = child.waitForFinished(120000);
        const QByteArray out = child.readAllStandardOutput();
        const qsizetype at = out.indexOf("SECONDS ");
        if (!finished || child.exitCode() != 0 || at < 0) {
            state.SkipWithError("the fresh process did not open the measurement");
            break;
        }
        state.SetIterationTime(out.mid(at + 8).trimmed().toDouble());
    }
}

void BM_FirstOpenInFreshProcess(benchmark::State& state) { TimeFirst(state, First::Open); }
void BM_FirstLoadInFreshProcess(benchmark::State& state) { TimeFirst(state, First::Load); }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1].startsWith("--first=")) {
        const First what = args[1] == "--first=open" ? First::Open : First::Load;
        return RunFirst(what, args[2].section('=', 1), args[3].section('=', 1).toInt());
    }
    practice(); // made once, outside the timings
    using norv::bench::InTurns;
    InTurns("BM_LibraryLoadAlone", BM_LibraryLoadAlone, "BM_OpenDynamicMeasurement", BM_OpenDynamicMeasurement,
            [](auto* b) { b->Unit(benchmark::kMillisecond); });
    InTurns("BM_FirstLoadInFreshProcess", BM_FirstLoadInFreshProcess, "BM_FirstOpenInFreshProcess",
            BM_FirstOpenInFreshProcess,
            [](auto* b) { b->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond); });
    using norv::bench::Ratio;
    const int result = norv::bench::RunWithRatios(
        argc, argv, {{"BM_OpenDynamicMeasurement", "BM_LibraryLoadAlone", Ratio::Cost, 1.5, true},
                     {"BM_FirstOpenInFreshProcess/iterations:3/manual_time", "BM_FirstLoadInFreshProcess/iterations:3/manual_time",
                      Ratio::Cost, 1.5, true}});
    practiceSlot().reset();
    return result;
}
