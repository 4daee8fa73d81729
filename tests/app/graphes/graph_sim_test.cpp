// Every graph kind drawn from recordings made through the library on the simulated plate and
// platform, loaded by the loaded-measurements model; each chart is kept as a PNG in the test's
// output folder ("graphs" beside the test program).
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/pages/graphes/graph.h"
#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "library/posturo/plateposturo.h"
#include "norvbox.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/driverboard/driverboard.h"
#include "platform/paint/paintbox.h"
#include "platform/winmsg/winmsg.h"
#include "sim/simulatedplate.h"
#include "sim/simulatedplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

class SimulatedGraphs : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.makeDatabase();
        folder = env.path("DATA");
        ASSERT_TRUE(norv::db::Aliases().add("ZRDATA", folder));
        norv::lib::SetProgramFolder(env.path(""));
        out = QDir(QCoreApplication::applicationDirPath()).filePath("graphs");
        QDir().mkpath(out);
        box.resize(240, 240);
        AppSettings().load();
    }
    void TearDown() override
    {
        if (started)
            NBExit();
        // The simulators go before the process ends, as the library's own runs leave them.
        if (norv::posturo::gPlatePosturo)
            norv::posturo::gPlatePosturo->ClosePort();
        norv::sim::releaseSimulatedPlatform();
        if (norv::link::gPlate) {
            norv::link::gPlate->Close();
            *norv::link::gPlate = norv::link::TPlate{};
        }
        norv::sim::releaseSimulatedPlate();
        norv::driverboard::installBackend(nullptr);
        norv::db::closeConnection(folder);
    }
    void start(const QByteArray& settings, int options)
    {
        env.write("NORVBOX.INI", settings);
        norv::db::closeConnection(folder);
        ASSERT_EQ(NBInit(0, host.handle(), "ZRDATA", options), 1);
        NBInitDraw(box.handle(), 0, 0, 240, 240);
        started = true;
    }
    // A run the operator ends with "Valider".
    template <class Run>
    int validated(Run run)
    {
        QTimer::singleShot(400, [] { NBValidate(); });
        return run();
    }
    int seriesOf(int recording)
    {
        norv::db::Table d(folder, "Data");
        EXPECT_TRUE(d.open() && d.locate("ID_Acq", recording));
        return d.asInteger("VP");
    }
    static MesureRow row(const char* kind, int vp = 0)
    {
        MesureRow r;
        r.type = kind;
        r.vp = vp;
        r.situation = "01";
        r.completeHeight = [] { return true; };
        return r;
    }
    // Draws the choice and keeps both charts; every active series has points.
    void keep(TfmGraph& form, const QString& name)
    {
        form.Rebuild();
        QCoreApplication::processEvents();
        int active = 0;
        for (const TChartData* d : {&form.X, &form.Y})
            for (const TSeriesData& s : d->series)
                if (s.active && !s.points.isEmpty())
                    ++active;
        if (name != "sector")
            EXPECT_GT(active, 0) << name.toStdString();
        for (TGraphChart* c : {form.grX, form.grY})
            if (c->isVisible())
                EXPECT_TRUE(c->SaveTo(QDir(out).filePath(name + "_" + c->objectName() + ".png")));
    }

    norv::test::AppEnv env;
    QString folder, out;
    bool started = false;
    LibraryApi real;
    QObject context;
    norv::winmsg::Window host{&context, [](std::uint32_t, norv::winmsg::Param, norv::winmsg::Param) {
                                  return norv::winmsg::Param(0);
                              }};
    norv::paint::PaintBox box;
};

constexpr const char* kPlate = "[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n";
constexpr const char* kPlatform = "[PlatePosturo]\nSimulator=1\nTypePlate=2\n";

TEST_F(SimulatedGraphs, StaticDynamicPosturologyAndCoupledRecordingsDrawEveryGraph)
{
    start(QByteArray(kPlate) + kPlatform, 3);
    ASSERT_EQ(NBInitPlate(0), 1);
    NBSetParamAcq(1, 1, 20);
    const int dynamic = NBCreate(1, 70, nullptr, 1, 0);
    ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
    NBSetParamAcq(2, 3, 10);
    const int posturo = validated([] { return NBCreate(2, 70, nullptr, 1, 0); });
    ASSERT_GT(posturo, 0) << env.boxes.join('|').toStdString();
    const int coupled = validated([] { return NBCreateCouplage(8000, 20, "P1", "01", 1, 42, 175, 70.0f, 0); });
    ASSERT_GT(coupled, 0) << env.boxes.join('|').toStdString();

    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TfmGraph form;
    form.Attach(&m);
    // The print colours, which read on any background.
    const auto screen = form.SlotColor;
    form.SlotColor = [&](int slot, int) { return screen(slot, 1); };
    form.resize(1000, 700);
    form.show();
    m.CurView = 7;

    // Posturology: deviation, instability and spectrum.
    ASSERT_EQ(m.LoadMesure(1, posturo, row("P")), TMesures::Loaded) << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    for (int choice : {0, 1, 2}) {
        form.rgGraphPost->SetItemIndex(choice);
        keep(form, QStringList{"deviation", "instability", "spectrum"}[choice]);
    }

    // Coupled captures: the six graphs.
    m.UnloadSlot(1);
    ASSERT_EQ(m.LoadMesure(1, coupled, row("C", seriesOf(coupled))), TMesures::Loaded)
        << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    const QStringList coupledNames = {"stabilogram", "histogram", "sector", "fft", "autocorrelation",
                                      "intercorrelation"};
    for (int choice = 0; choice < 6; ++choice) {
        form.rgGraph->SetItemIndex(choice);
        keep(form, coupledNames[choice]);
    }
    EXPECT_GT(std::abs(form.SectorX[1][9]) + std::abs(form.SectorY[1][9]), 0.0);

    // Dynamic: the seven step graphs.
    m.UnloadSlot(1);
    ASSERT_EQ(m.LoadMesure(1, dynamic, row("D")), TMesures::Loaded) << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    form.UpdateSlotButtons();
    ASSERT_EQ(form.DynHandles[1], dynamic);
    const QStringList dynNames = {"forces", "surfaces", "meanpressures", "maxpressures", "speeds", "rotations",
                                  "combined"};
    for (int choice = 0; choice < 7; ++choice) {
        form.rgGraphDyn->SetItemIndex(choice);
        keep(form, dynNames[choice]);
    }
}

} // namespace
