// A stance recorded from the simulated plate and printed as the static report, with the library's
// own results and pictures drawn into the report's images.
#include "engine/run/acqruntestsupport.h"

#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/reports/staticreport.h"
#include "library/link/bxen15.h"

#include <QCoreApplication>
#include <QDir>

using namespace norv;
using norv::test::RunFixture;

namespace {

// Looks at every second pixel of every second row, about a quarter of the image, so a count of 100
// stands for roughly 400 inked pixels.
int inkedPixels(const QImage& image)
{
    int n = 0;
    // The comparison includes alpha: qRgb gives an opaque white, so a transparent pixel would
    // count as ink too.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            n += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return n;
}

} // namespace

using StaticReportRun = RunFixture;

TEST_F(StaticReportRun, TheRecordedStanceIsDrawnAndMeasuredOnTheReport)
{
    radioBoard(false, sim::SceneKind::StaticStance);
    ASSERT_EQ(start(), 1);
    // Set before NBCreate, which returns the id only once the run is over; the timer fires during
    // the run and validates it.
    after(600, [] { NBValidate(); });
    std::uint16_t delay = 0;
    const int id = NBCreate(0, 64.0f, &delay, 1, 0);
    ASSERT_GT(id, 0);

    // Each view gets a report built afresh, so an image left by view 1 cannot satisfy the checks
    // of view 2. Only view 1 fills ppStaticImg_Ech.
    for (std::uint8_t view : {1, 2}) {
        SCOPED_TRACE(view);
        app::StaticFacts f;
        f.header.practice.name = "Cabinet du simulateur";
        f.header.patient.nom = "ESSAI";
        f.slot.handle = id;
        f.slot.type = 'S';
        f.slot.curImage = 1;
        f.slot.viewMode = view;
        f.slot.iso = {70, 45, 20};
        f.unitArea = "cm²";
        app::Report report = *app::MakeReport("ppStatic");
        app::FillStatic(report, f, app::DefaultReportLibrary());

        const QImage foot = report.item("ppStaticFootImage").image;
        ASSERT_FALSE(foot.isNull());
        EXPECT_GT(inkedPixels(foot), 100) << "the footprint is drawn with the print colours";
        EXPECT_EQ(report.item("ppStaticImg_Ech").image.isNull(), view != 1);
        // Refuses a plain 0 and also a value below one, such as 0.8.
        for (const char* side : {"ppStaticSurfPG", "ppStaticSurfPD"})
            EXPECT_FALSE(report.item(side).text.startsWith("0")) << qPrintable(report.item(side).text);
        if (view == 1) {
            const QString dir = QCoreApplication::applicationDirPath() + "/output";
            QDir().mkpath(dir);
            EXPECT_TRUE(app::WritePdf(report, dir + "/static_report_simulated.pdf"));
            app::PageImage(report, 0, 96).save(dir + "/static_report_simulated.png");
        }
    }
    EXPECT_TRUE(boxes_.isEmpty()) << qPrintable(boxes_.join('|'));

    // The library leaves first, then the plate closes while the simulated devices are still
    // installed; the backend goes last.
    NBExit();
    link::gPlate->Close();
    link::gBXEN15.reset();
    ftdi::installBackend(nullptr);
}
