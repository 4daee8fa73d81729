// The ten-zone window on a dynamic recording made through the library on the simulated plate: the
// library draws each foot's zones into the window's boxes, the curves and points come from its
// results file, and the window prints its report and writes its workbook.
#include "simlibrary.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/exchange/workbook.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/reports/tenzonereport.h"
#include "app/tools/maxima/detectmax.h"
#include "app/widgets/paintbox.h"
#include "exchange/xlread.h"

#include <QFileInfo>
#include <QLineSeries>
#include <QTemporaryDir>

using namespace norv::app;

namespace {
class SimulatedMaxima : public norv::test::SimulatedLibrary {
protected:
    void recordInto(TMesures& m)
    {
        start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
        NBSetParamAcq(1, 1, 20);
        dynamic = NBCreate(1, 70, nullptr, 1, 0);
        ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
        AppSettings().load();
        MesureRow row;
        row.type = "D";
        ASSERT_EQ(m.LoadMesure(1, dynamic, row), TMesures::Loaded) << env.boxes.join('|').toStdString();
        m.CurSlot = 1;
    }
    int dynamic = 0;
};
} // namespace

// Slow (up to half a minute on two busy cores): the step is recorded at the plate's own pace and
// every image's matrix is written into the workbook, about fifteen seconds of processor under the
// sanitizers.
TEST_F(SimulatedMaxima, TheLibraryDrawsTheZonesAndTheWindowPrintsAndExports)
{
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_NO_FATAL_FAILURE(recordInto(m));
    ASSERT_EQ(m.Slots[1].TypeMes, 'D');
    TfmDetectMax w(m);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1200, 860);
    w.show();
    QCoreApplication::processEvents();
    w.CalculateNow();

    for (int foot : {1, 2}) {
        SCOPED_TRACE(foot);
        EXPECT_TRUE(norv::test::drawn(w.ZonePicture(foot)));
        int points = 0;
        for (int z = 0; z < kMax9ZoneCount; ++z)
            points += w.Series(foot, z)->count();
        EXPECT_GT(points, 0);
        EXPECT_TRUE(w.MobilePoints[std::size_t(foot - 1)].p[0].has_value());
    }
    EXPECT_FALSE(QFileInfo::exists(env.path("tmpResult.ini")));
    w.grab().save(QDir(out).filePath("tenzones_dynamic.png"));

    HeaderFacts header;
    header.practice.name = "Cabinet du Parc";
    header.printDate = true;
    header.today = QDate(2024, 3, 14);
    Report r = *MakeReport("pp10Zone");
    FillTenZone(r, w.Facts(header));
    EXPECT_EQ(r.paper().size.id(), QPageSize::Letter);
    for (const char* name : {"ppZLeft", "ppZRight", "ppchLeft", "ppchRight"}) {
        ASSERT_FALSE(r.item(name).image.isNull()) << name;
        EXPECT_TRUE(norv::test::drawn(r.item(name).image)) << name;
    }
    // The feet print on white paper.
    EXPECT_EQ(r.item("ppZLeft").image.pixel(0, 0), qRgb(255, 255, 255));
    const QString pdf = QDir(out).filePath("tenzone_report.pdf");
    ASSERT_TRUE(WritePdf(r, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 5000);

    QTemporaryDir dir;
    const QString path = dir.filePath("zones.xlsx");
    auto book = TWorkbook::New(path);
    ASSERT_TRUE(w.WriteWorkbook(*book));
    QString error;
    ASSERT_TRUE(book->Save(error)) << error.toStdString();
    const auto read = norv::test::readWorkbook(path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const int n = m.Slots[1].NbImages;
    ASSERT_GT(n, 0);
    EXPECT_EQ(read.number("COP", QStringLiteral("A%1").arg(15 + n - 1)), n - 1);
    EXPECT_EQ(read.text("Force by Zone", QStringLiteral("A%1").arg(16 + n + 2)), "Right foot data");
    // Each image of the library's matrix file under its frame line.
    EXPECT_TRUE(read.text("Matrix", "A15").startsWith("Frame 0"));
    EXPECT_TRUE(read.isNumber("Matrix", "A16"));
}
