// The seven-zone analysis of a dynamic recording made through the library on the simulated plate:
// the zones share out the foot without counting a cell twice.
#include "simlibrary.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/tools/zones/analzone.h"
#include "app/tools/zones/zonechart.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/reports/zonereport.h"

#include <QFileInfo>

using namespace norv::app;

namespace {
class SimulatedDynamic : public norv::test::SimulatedLibrary {
protected:
    // A dynamic recording of the simulated plate loaded in slot 1 of `m`.
    void recordInto(TMesures& m)
    {
        // Brings up the simulated plate before setting the acquisition parameters and recording.
        // The handle is kept in `dynamic` so that a test can also question the library directly.
        start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
        NBSetParamAcq(1, 1, 20);
        dynamic = NBCreate(1, 70, nullptr, 1, 0);
        // A failed assertion here leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
        AppSettings().load();
        MesureRow row;
        row.type = "D";
        ASSERT_EQ(m.LoadMesure(1, dynamic, row), TMesures::Loaded) << env.boxes.join('|').toStdString();
        m.CurSlot = 1;
    }
    static void show(TfrmAnalZone& w)
    {
        // The window state is cleared first so that the fixed size takes effect, and the pending
        // events are run so that the layout has settled before a test reads charts or grabs
        // pictures.
        w.setWindowState(Qt::WindowNoState);
        w.resize(1100, 800);
        w.show();
        QCoreApplication::processEvents();
    }
    int dynamic = 0;
};
} // namespace

TEST_F(SimulatedDynamic, SevenZonesShareOutEachFootOfADynamicRecording)
{
    // Declared before the model and the window, so it is destroyed after both and the library
    // stays in place while they close.
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_NO_FATAL_FAILURE(recordInto(m));
    TfrmAnalZone w(m);
    show(w);
    ASSERT_GT(w.ImageCount, 1);
    for (int foot = 1; foot <= 2; ++foot) {
        SCOPED_TRACE(foot);
        TZoneChart* surfaces = foot == 1 ? w.chSurfLeft : w.chSurfRight;
        double largest = 0;
        // Images count from 1 and each curve starts with a leading 0 point, so curve[image] is
        // that image's own value. A curve that is too short adds nothing to the sum.
        for (int image = 1; image <= w.ImageCount; ++image) {
            float whole[3] = {};
            real.Result(dynamic, image, foot, whole);
            double zones = 0;
            for (int p = 1; p <= 7; ++p) {
                const QList<QPointF> curve = surfaces->Curve(p);
                if (image < curve.size())
                    zones += curve[image].y();
            }
            // A foot of 100 cm² may give zones summing to 103: 2 % more, plus 1 for very small
            // prints.
            EXPECT_LE(zones, whole[0] * 1.02 + 1) << image; // a border cell may count on both sides
            largest = std::max(largest, zones);
        }
        // The upper bound alone would also hold for zones that are all empty, so at least one
        // image must show some surface.
        EXPECT_GT(largest, 0.0);
        // Every force share stays within the foot's 100 %.
        for (int p = 1; p <= 7; ++p)
            for (const QPointF& v : (foot == 1 ? w.chForceLeft : w.chForceRight)->Curve(p))
                EXPECT_LE(v.y(), 100.0 + 1e-3);
    }
    w.TrackImage(w.ImageCount / 2.0);
    w.grab().save(QDir(out).filePath("sevenzones_dynamic.png"));
}

TEST_F(SimulatedDynamic, TheZoneReportPrintsBothFeetWithTheirZonesAndCharts)
{
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_NO_FATAL_FAILURE(recordInto(m));
    TfrmAnalZone w(m);
    show(w);
    w.TrackImage(w.ImageCount / 2.0);

    HeaderFacts header;
    header.practice.name = "Cabinet du Parc";
    header.printDate = true;
    // A fixed date keeps the printed page the same from one day to the next.
    header.today = QDate(2024, 3, 14);
    Report r = *MakeReport("ppZone");
    FillZone(r, ZoneFactsOf(w, header));
    EXPECT_EQ(r.paper().size.id(), QPageSize::Letter);
    for (const char* name : {"ppZLeft", "ppZRight", "ppForceLeft", "ppSurfLeft", "ppPMaxLeft", "ppPmoyLeft",
                             "ppForceRight", "ppSurfRight", "ppPMaxRight", "ppPMoyRight"}) {
        const QImage& picture = r.item(name).image;
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(norv::test::drawn(picture)) << name;
    }
    // The feet print on white paper, not on the window's black panel.
    EXPECT_EQ(r.item("ppZLeft").image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(r.shown(r.item("ppZoneSystemVariable")));
    EXPECT_EQ(r.item("ppDBNom").text, "Cabinet du Parc");

    // This looks at the rendered page, not at the item's own picture, so a foot placed elsewhere
    // on the sheet is noticed too.
    const QImage page = PageImage(r, 0, 96);
    EXPECT_TRUE(norv::test::drawn(page.copy(QRect(30, 190, 250, 370)))) << "the left foot on the page";
    const QString pdf = QDir(out).filePath("zone_report.pdf");
    ASSERT_TRUE(WritePdf(r, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 5000);
}
