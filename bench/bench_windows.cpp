// Opening each analysis window of a dynamic recording (sequence, mosaic, synthesis, medio-lateral,
// maxima, fore/rear) at 2,000 and 8,000 images of 64 x 64 whose feet roll along curved paths, up to
// its first paint, each in turns with its own pass: the library work over the recording that the
// window cannot do without (its figures and the drawings it shows), done once. What a window
// spends beyond that is its own; the ratio at both sizes shows a window that grows faster than its
// recording. The medio-lateral window, its drawings included, is held to one results pass as
// well, and so are its figures alone; a repaint after a drag on its charts is held to one frame.
// Closing the twelve-zone window gives the recording back as stored, against one results pass.
#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/core/seqrules.h"
#include "app/core/theme.h"
#include "app/models/medialmodel.h"
#include "app/pages/sequentielle/anaseq.h"
#include "app/tools/maxima/detectmax.h"
#include "app/tools/medial/analateral.h"
#include "app/tools/mosaic/mosaiq.h"
#include "app/tools/synthese/synthese.h"
#include "app/tools/zones/dyn2zones.h"
#include "library/engine/results/calcresults.h"
#include "ratios.h"
#include "walkpractice.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>
#include <tuple>

namespace {

using namespace norv;

constexpr int kSizes[] = {2000, 8000};

// Made at first use and let go before the application, whose windows the library closes then.
std::optional<bench::WalkPractice>& practiceSlot()
{
    static std::optional<bench::WalkPractice> p;
    return p;
}

bench::WalkPractice& practice()
{
    if (!practiceSlot())
        practiceSlot().emplace(std::vector<int>{kSizes[0], kSizes[1]});
    return *practiceSlot();
}

// The recording of the benchmark's size, loaded into the first slot as the program loads it.
struct Loaded {
    app::LibraryApi library;
    app::ScopedLibrary scoped{library};
    app::TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int id = 0;

    explicit Loaded(benchmark::State& state)
    {
        bench::WalkPractice& p = practice();
        const std::size_t which = state.range(0) == kSizes[0] ? 0 : 1;
        if (!p.ready || which >= p.ids.size()) {
            state.SkipWithError("no practice");
            return;
        }
        app::MesureRow row;
        row.type = "D";
        row.pointure = "40";
        id = p.ids[which];
        if (m.LoadMesure(1, id, row) != app::TMesures::Loaded) {
            state.SkipWithError("the measurement did not open");
            id = 0;
        }
        m.CurSlot = 1;
    }
};

// What the program's event loop does between two gestures: the posted events handled, and the
// objects that asked to be deleted (Qt's charts retire their items that way) deleted, or they pile
// up, from one window to the next, in memory and in every later event's search.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename Window>
void Show(Window& w)
{
    w.resize(1200, 800);
    w.show();
    Settle();
}

// A slot's `image` of `foot` in `view` drawn into a box of `side` pixels, as a window draws it.
void DrawFoot(app::TMesures& m, int slot, int image, int foot, int view, int side)
{
    app::TMesures::TSlot& s = m.Slots[std::size_t(slot)];
    const auto was = std::tuple{s.CurImage, s.FootSide, s.ViewMode};
    s.CurImage = image;
    s.FootSide = std::uint8_t(foot);
    s.ViewMode = std::uint8_t(view);
    QImage picture(side, side, QImage::Format_RGB32);
    QPainter p(&picture);
    app::DrawSlot(p, picture.rect(), m, slot);
    std::tie(s.CurImage, s.FootSide, s.ViewMode) = was;
}

// The sizes of the windows' boxes at 1,200 x 800 pixels.
constexpr int kSequenceBox = 460, kMosaicBox = 778, kSynthesisBox = 290, kForeRearBox = 288, kMaximaBox = 301;

// Each window's pass: the library calls its opening makes, each once.

// The foot drawn for the library's analysis, both feet centred, the force reference, the axes, the
// twelve zones' figures over every image, and the foot's drawing.
void BM_SequencePass(benchmark::State& state)
{
    Loaded l(state);
    if (!l.id)
        return;
    app::LibraryApi& lib = app::Library();
    const app::TMesures::TSlot& s = l.m.Slots[1];
    const int unit = lib.GetUnitPressure();
    std::vector<std::array<float, 3>> items;
    for (auto _ : state) {
        QImage scratch(96, 96, QImage::Format_RGB32);
        {
            QPainter p(&scratch);
            app::DrawRecording(p, scratch.rect(), s.Handle, s.NbImages + 1, 1, 1);
        }
        lib.Center(s.Handle, 1);
        lib.Center(s.Handle, 2);
        benchmark::DoNotOptimize(app::ForceReferenceOf(lib, s.Handle, unit));
        app::TAxes a = app::InitialAxes();
        app::ComputeAxes(a, 0, 1, 1, [&lib](int code, QPoint& p1, QPoint& p2) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!lib.GetAxisPoints(code, x1, y1, x2, y2))
                return false;
            p1 = {x1, y1};
            p2 = {x2, y2};
            return true;
        });
        std::array<float, 8> lines{};
        for (std::size_t k = 0; k < 4; ++k) {
            const app::TAxis& x = a[std::size_t(std::array{1, 2, 8, 9}[k])];
            const app::TLineEq eq = app::LineThrough({x.X1, x.Y1}, {x.X2, x.Y2});
            lines[2 * k] = eq.Slope;
            lines[2 * k + 1] = eq.Intercept;
        }
        const std::array<int, 5> rows = {a[5].Y1, a[4].Y1, a[6].Y1, a[7].Y1, a[3].Y1};
        for (int z = 1; z <= 12; ++z) {
            items.clear();
            lib.ResultZoneExt(lines, rows, z, items);
        }
        DrawFoot(l.m, 1, s.NbImages + 1, 1, s.ViewMode, kSequenceBox);
    }
}

// The first page of the left foot's images drawn as the window draws it, and the foot's events.
void BM_MosaicPass(benchmark::State& state)
{
    Loaded l(state);
    if (!l.id)
        return;
    app::LibraryApi& lib = app::Library();
    const int handle = l.m.Slots[1].Handle;
    const app::TMosaicPage page = app::OpenMosaicPage(lib.NbImg(handle));
    for (auto _ : state) {
        lib.SaveConfig();
        if (page.columns >= 5) {
            lib.Config(app::kSwitchQuality2, 0);
            lib.Config(app::kSwitchCellFullSize, 1);
            lib.Config(app::kSwitchCellRectangles, 1);
        }
        QImage picture(kMosaicBox, kMosaicBox, QImage::Format_RGB32);
        {
            QPainter p(&picture);
            app::DrawInto(p, picture.rect(), [&] {
                lib.SetOutilsDraw(0, 0);
                return lib.DrawMulti(handle, page.first, page.last);
            });
        }
        lib.RestoreConfig();
        int t[4] = {};
        lib.GetTimeDyn(handle, 1, t);
        benchmark::DoNotOptimize(lib.GetDelaiImage(handle));
    }
}

// Both feet's results at every image, and each foot drawn at the last image.
void BM_SynthesisPass(benchmark::State& state)
{
    Loaded l(state);
    if (!l.id)
        return;
    app::LibraryApi& lib = app::Library();
    const app::TMesures::TSlot& s = l.m.Slots[1];
    const int n = lib.NbImg(s.Handle);
    for (auto _ : state) {
        float v[3] = {};
        for (int foot : {1, 2}) {
            for (int i = 1; i <= n; ++i)
                lib.Result(s.Handle, i, foot, v);
            lib.Result(s.Handle, s.NbImages + 1, foot, v);
            DrawFoot(l.m, 1, s.NbImages + 1, foot, s.ViewMode, kSynthesisBox);
        }
        benchmark::DoNotOptimize(v);
    }
}

// Both feet's fore and rear series split at half the drawing, their values, and their drawings.
void BM_ForeRearPass(benchmark::State& state)
{
    Loaded l(state);
    if (!l.id)
        return;
    app::LibraryApi& lib = app::Library();
    const int unit = lib.GetUnitPressure();
    std::vector<std::array<float, 3>> fore, rear;
    for (auto _ : state) {
        benchmark::DoNotOptimize(app::ForceReferenceOf(lib, l.m.Slots[1].Handle, unit));
        for (int foot : {1, 2}) {
            const app::TMesures::TSlot& s = l.m.Slots[std::size_t(foot)];
            lib.CalcResults2Zones(foot, app::SplitRow(kForeRearBox / 2, s.PlateRows, kForeRearBox), fore, rear);
            float v[3] = {};
            lib.Result(s.Handle, s.CurImage, foot, v);
            DrawFoot(l.m, foot, s.CurImage, s.FootSide, 1, kForeRearBox);
        }
    }
}

// Both feet's ten zones and maxima computed and drawn, their series written to a results file.
void BM_MaximaPass(benchmark::State& state)
{
    Loaded l(state);
    if (!l.id)
        return;
    QTemporaryDir folder;
    const QString results = folder.filePath("tmpResult.ini");
    for (auto _ : state) {
        QFile::remove(results);
        for (int foot : {2, 1}) {
            QImage picture(kMaximaBox, kMaximaBox, QImage::Format_RGB32);
            picture.fill(Qt::black);
            app::Library().CalcMax9(l.m.Slots[1].Handle, 3, foot, picture, results);
        }
    }
}

// One results pass over the loaded recording: what every window's figures come from.
void BM_ResultsPass(benchmark::State& state)
{
    Loaded l(state);
    if (!l.id)
        return;
    for (auto _ : state) {
        engine::CalcResults(*engine::gAcqui);
        benchmark::DoNotOptimize(engine::gAcqui->Results.data());
    }
}

void BM_Sequence(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmAnaSeq w;
        w.Attach(&l.m);
        Show(w);
        w.ActivateAnalysis(true);
        Settle();
    }
}

void BM_Mosaic(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmMosaiq w(l.m, {});
        if (!w.Prepare()) {
            state.SkipWithError("the mosaic did not prepare");
            break;
        }
        Show(w);
    }
}

void BM_Synthesis(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmGraphDynLR w(l.m, {});
        Show(w);
    }
}

void BM_MedioLateral(benchmark::State& state)
{
    Loaded l(state);
    app::AnaLateralHost host;
    host.handles = {0, l.id, 0};
    host.shown = {false, true, false};
    for (auto _ : state) {
        app::TfmAnaLateral w(l.m, host);
        Show(w);
    }
}

// A drag on the medio-lateral window's chart to another image, and the repaint that follows it:
// both feet's footprints drawn at that image, their indices and the charts.
void BM_MedioLateralRepaint(benchmark::State& state)
{
    Loaded l(state);
    app::AnaLateralHost host;
    host.handles = {0, l.id, 0};
    host.shown = {false, true, false};
    app::TfmAnaLateral w(l.m, host);
    Show(w);
    const int images = l.m.Slots[1].NbImages;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 7;
        w.ChartDown(double(images / 8 * (step + 1) / 2 + step + 1));
        w.ChartUp();
        Settle();
    }
}

// Closing the twelve-zone window: the recording given back as stored, both feet uncentred.
void BM_SequenceClose(benchmark::State& state)
{
    Loaded l(state);
    app::TfmAnaSeq w;
    w.Attach(&l.m);
    Show(w);
    for (auto _ : state) {
        state.PauseTiming();
        w.ActivateAnalysis(true);
        Settle();
        state.ResumeTiming();
        w.ActivateAnalysis(false);
        Settle();
    }
}

// Both feet's medio-lateral figures at every image, as the library gives them.
void BM_MedioLateralPass(benchmark::State& state)
{
    Loaded l(state);
    if (!l.id)
        return;
    const app::TMesures::TSlot& s = l.m.Slots[1];
    std::vector<std::array<float, 6>> halves;
    for (auto _ : state)
        for (int foot : {1, 2})
            app::Library().ResultMedialSeries(s.Handle, foot, 1, std::max(1, int(s.PlateRows)), s.NbImages + 1, halves);
}

// The medio-lateral figures alone: both feet's curves and indices, without the window.
void BM_MedioLateralFigures(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TMedialModel model(l.m, l.library);
        model.Open(l.id, 0);
        model.Restore();
        benchmark::DoNotOptimize(model.Curves.data());
    }
}

void BM_Maxima(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmDetectMax w(l.m);
        Show(w);
        w.CalculateNow();
        Settle();
    }
}

void BM_ForeRear(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmDyn2Zones w(l.m);
        Show(w);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app::InitTheme(); // the fonts and colours the program's splash sets, as the windows meet them
    practice(); // made once, outside the timings
    using norv::bench::Ratio;
    using Run = void (*)(benchmark::State&);
    struct Window {
        const char* name;
        Run run;
        const char* pass;
        Run passRun;
        double goal = 2.0; // times the pass at most
        bool wallClock = false; // the window's figures are read on two threads: timed as waited
        // The goal only at the longest recording: what the window's widgets cost whatever the
        // recording is many results passes of a short one.
        bool longestOnly = false;
    };
    const Window windows[] = {
        {"BM_Sequence", BM_Sequence, "BM_SequencePass", BM_SequencePass},
        {"BM_Mosaic", BM_Mosaic, "BM_MosaicPass", BM_MosaicPass},
        {"BM_Synthesis", BM_Synthesis, "BM_SynthesisPass", BM_SynthesisPass},
        {"BM_MedioLateral", BM_MedioLateral, "BM_MedioLateralPass", BM_MedioLateralPass, 2.0, true},
        {"BM_MedioLateralFigures", BM_MedioLateralFigures, "BM_ResultsPass", BM_ResultsPass, 2.0, true},
        {"BM_MedioLateral", BM_MedioLateral, "BM_ResultsPass", BM_ResultsPass, 4.0, true, true},
        {"BM_SequenceClose", BM_SequenceClose, "BM_ResultsPass", BM_ResultsPass, 2.0},
        {"BM_Maxima", BM_Maxima, "BM_MaximaPass", BM_MaximaPass},
        {"BM_ForeRear", BM_ForeRear, "BM_ForeRearPass", BM_ForeRearPass}};
    std::vector<Ratio> ratios;
    for (const Window& w : windows)
        for (int images : kSizes) {
            // Each timed closing follows an untimed opening dozens of times longer: a count of its
            // own keeps the run to minutes.
            const int iterations = w.run == BM_SequenceClose ? 40 : 0;
            norv::bench::InTurns(w.pass, w.passRun, w.name, w.run, [&](auto* b) {
                b->ArgName("images")->Arg(images)->Unit(benchmark::kMillisecond);
                if (iterations)
                    b->Iterations(iterations);
            }, 5, w.wallClock);
            const std::string size = "/images:" + std::to_string(images) +
                                     (iterations ? "/iterations:" + std::to_string(iterations) : std::string());
            const double goal = w.longestOnly && images != kSizes[std::size(kSizes) - 1] ? 0 : w.goal;
            ratios.push_back({w.name + size, w.pass + size, Ratio::Cost, goal, w.wallClock});
        }
    // One frame of a display refreshed 60 times a second.
    benchmark::RegisterBenchmark("BM_MedioLateralRepaint", BM_MedioLateralRepaint)
        ->ArgName("images")
        ->Arg(kSizes[1])
        ->Unit(benchmark::kMillisecond);
    ratios.push_back({"BM_MedioLateralRepaint/images:" + std::to_string(kSizes[1]), "", Ratio::Millis, 16.0});
    const int result = norv::bench::RunWithRatios(argc, argv, ratios);
    practiceSlot().reset();
    return result;
}
