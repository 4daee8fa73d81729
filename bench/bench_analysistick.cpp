// One animation tick of the analysis page on a dynamic recording of 2,000 images of 48 x 48: the
// next image of both feet, their two drawings through the library and their results, beside the
// library's drawing of one foot alone and a plain read of the same image bytes. Items per second
// are frames per second.
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/data/newdatabase.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analysepage.h"
#include "library/face/lifecycle.h"
#include "norvbox.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/paint/paintbox.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace norv;

constexpr int kImages = 2000;
constexpr int kSide = 48;
constexpr int kCells = kSide * kSide;

// A foot rolling across the plate, then the two maximum images.
QByteArray Steps()
{
    QByteArray bytes(qsizetype(kImages + 2) * kCells, '\0');
    for (int i = 0; i < kImages + 2; ++i) {
        const int cy = 8 + (i % 1000) * 32 / 1000;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int d = (x - 24) * (x - 24) + 2 * (y - cy) * (y - cy);
                if (d < 200)
                    bytes[i * kCells + y * kSide + x] = char(220 - d);
            }
    }
    return bytes;
}

struct Recording {
    QTemporaryDir dir;
    QString folder = dir.path() + "/DATA";
    int id = 0;
    QByteArray images = Steps();

    Recording()
    {
        if (!app::CreatePracticeDatabase(folder))
            qFatal("no practice database");
        db::Table d(folder, "Data");
        if (!d.open() || !d.append())
            qFatal("no recording row");
        d.setValue("TypeAcq", 1);
        d.setValue("NbImages", kImages);
        d.setValue("Frequence", 100);
        d.setValue("DimImage", kCells);
        d.setValue("ID_Pla", 15);
        d.setValue("Poids", 70.0);
        d.setValue("Data", images);
        d.setValue("Zipped", 0);
        if (!d.post())
            qFatal("recording not stored");
        id = d.asInteger("ID_Acq");
        db::closeConnection(folder);
        db::Aliases().add("ZRDATA", folder);
        QFile ini(dir.filePath("NORVBOX.INI"));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[PLATE]\nInterface=USB\nNAME=BXEN15\n") <= 0)
            qFatal("no library settings");
        ini.close();
        lib::SetProgramFolder(dir.path());
        NBInit(0, 0, "ZRDATA", 0); // no plate: stored recordings still load
    }
};

Recording& recording()
{
    static Recording r;
    return r;
}

// The page with the recording in slots 1 and 2, both feet shown.
struct Shown {
    app::TMesures model{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    app::TAnalysePage page{1.0};

    Shown()
    {
        app::MesureRow row;
        row.type = "D";
        if (model.LoadMesure(1, recording().id, row) != app::TMesures::Loaded)
            qFatal("recording not loaded");
        model.CurView = app::TAnalysePage::kView;
        page.Attach(&model);
        page.resize(1100, 700);
        page.show();
        page.TwiceClick();
        model.AnaBox = page.fmAnaDyn;
    }
};

void BM_ReadImageOnly(benchmark::State& state)
{
    const QByteArray& images = recording().images;
    int image = 0;
    for (auto _ : state) {
        const auto* p = reinterpret_cast<const unsigned char*>(images.constData()) + qsizetype(image) * kCells;
        unsigned sum = 0;
        for (int i = 0; i < kCells; ++i)
            sum += p[i];
        benchmark::DoNotOptimize(sum);
        image = (image + 1) % kImages;
    }
    state.SetItemsProcessed(state.iterations());
}

// The library's drawing of one foot's image into a picture the size of a foot drawing.
void BM_LibraryDrawOnly(benchmark::State& state)
{
    Shown shown;
    paint::PaintBox box;
    const QSize size = shown.page.fmAnaDyn->pbDessin3->size();
    box.resize(size);
    NBInitDraw(int(box.handle()), 0, 0, std::uint16_t(size.height()), std::uint16_t(size.width()));
    int image = 1;
    for (auto _ : state) {
        NBDraw(recording().id, std::uint16_t(image), 1, 1);
        image = image % kImages + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// One tick: next image of both feet, both drawings painted, both result columns filled.
void BM_AnimationTick(benchmark::State& state)
{
    Shown shown;
    for (auto _ : state)
        shown.page.AnimationTick();
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_ReadImageOnly);
BENCHMARK(BM_LibraryDrawOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationTick)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    recording(); // made once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    NBExit();
    return 0;
}
