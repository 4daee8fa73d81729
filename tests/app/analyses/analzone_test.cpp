// The seven-zone window over a played library: the curves of each zone, the force share against
// the measurement's own largest foot force, the image cursor's range, and zones that survive a
// resize once the user moved them.
#include "appenv.h"
#include "exchange/xlread.h"

#include "app/core/mesures.h"
#include "app/exchange/workbook.h"
#include "app/tools/zones/analzone.h"
#include "app/tools/zones/zonechart.h"
#include "app/widgets/paintbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Five images. A foot's whole print: 10 cm2 at 20; a zone starting left of column 21: 2 cm2 at a
// mean of 10 and a maximum of 30; a zone further right is never touched.
struct ZoneLibrary : norv::test::FakeLibrary {
    int images = 5;
    int NbImg(int) override { return images; }
    int Result(int, int image, int part, float (&v)[3]) override
    {
        v[0] = 10;
        v[1] = 40;
        v[2] = image == 3 ? 20.f : 10.f; // the largest force at image 3
        return 1;
    }
    int ResultZone(int, int foot, int, int firstColumn, int rows, int columns,
                   std::vector<std::array<float, 3>>& records) override
    {
        asked.push_back({foot, firstColumn, rows, columns});
        const bool touched = firstColumn <= 21;
        records.assign(6, touched ? std::array<float, 3>{2, 30, 10} : std::array<float, 3>{});
        return 1;
    }
    void InitDraw(int, int, int, int, int) override {}
    int Draw(int, int, int, int) override { return 1; }
    std::vector<std::array<int, 4>> asked;
};

class SevenZones : public ::testing::Test {
protected:
    SevenZones()
    {
        m.Slots[1].Handle = m.Slots[2].Handle = 7;
        m.Slots[1].TypeMes = m.Slots[2].TypeMes = 'D';
        m.Slots[1].PlateRows = 48;
        m.CurSlot = 1;
        m.Slots[1].CurImage = 4;
        m.Slots[1].FootSide = 1;
    }
    norv::test::AppEnv env;
    ZoneLibrary library;
    ScopedLibrary scoped{library};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(SevenZones, CurvesGiveEachZoneItsShareOfTheLargestFootForce)
{
    TfrmAnalZone w(m);
    w.Host.title = [](int slot) { return QString("Mesure %1").arg(slot); };
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.windowTitle().endsWith(" - Mesure 1"));
    EXPECT_EQ(w.ImageCount, 5);
    // Seven rectangles per foot, as cells counted from 1.
    ASSERT_GE(library.asked.size(), 14u);
    // The largest foot force is 10 x 20 (g/cm2 turned to N/cm2 alike for zones and feet); a touched
    // zone's 2 x 10 is 10 % of it.
    const QList<QPointF> force = w.chForceLeft->Curve(1);
    ASSERT_EQ(force.size(), 6); // the leading 0, then images 1 to 5; the maximum image is not a point
    EXPECT_EQ(force[0], QPointF(0, 0));
    EXPECT_NEAR(force[1].y(), 10.0, 1e-4);
    EXPECT_EQ(force[5].x(), 5.0);
    EXPECT_NEAR(w.chSurfLeft->Curve(1)[2].y(), 2.0, 1e-6);
    EXPECT_NEAR(w.chPmaxLeft->Curve(1)[2].y(), 30.0, 1e-6);
    EXPECT_NEAR(w.chPmoyLeft->Curve(1)[2].y(), 10.0, 1e-6);
    // Position 7 lies right of P8 (column 32 on): never touched, all zero.
    for (TZoneChart* c : {w.chForceLeft, w.chSurfLeft, w.chPmaxLeft, w.chPmoyRight})
        for (const QPointF& p : c->Curve(7))
            EXPECT_EQ(p.y(), 0.0);
    // Painting the feet leaves the slot's own image and foot as they were.
    w.PBLeft->repaint();
    w.PBRight->repaint();
    EXPECT_EQ(m.Slots[1].CurImage, 4);
    EXPECT_EQ(m.Slots[1].FootSide, 1);
    const QString out = QDir(QCoreApplication::applicationDirPath()).filePath("analyses");
    QDir().mkpath(out);
    w.grab().save(QDir(out).filePath("sevenzones.png"));
}

TEST_F(SevenZones, TheImageCursorStaysWithinTheImages)
{
    TfrmAnalZone w(m);
    w.show();
    QCoreApplication::processEvents();
    for (auto [value, image] : {std::pair{2.6, 3}, {-4.0, 1}, {0.4, 1}, {4.5, 4}, {250.0, 5}}) {
        w.TrackImage(value);
        EXPECT_EQ(w.LeftImage, image) << value;
        EXPECT_EQ(w.RightImage, image);
    }
}

TEST_F(SevenZones, ZonesStartFromTheirDefaultsAndFollowAResizeOnceMoved)
{
    TfrmAnalZone w(m);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1000, 750);
    w.show();
    QCoreApplication::processEvents();
    const QSize box = w.PBLeft->size();
    ASSERT_GT(box.width(), 100);
    EXPECT_EQ(w.LeftPoints.P[4], DefaultZones(1, box.width(), box.height()).P[4]);

    // Handle 1 of the left foot dragged 10 pixels up and released: it snaps to the sensor grid.
    const QPoint from = w.LeftPoints.P[4];
    w.PBMouseMove(1, from, false);
    ASSERT_EQ(w.LeftHover, 1);
    w.PBMouseDown(1, from);
    w.PBMouseMove(1, from - QPoint(0, 10), true);
    EXPECT_EQ(w.LeftPoints.P[5].y(), from.y() - 10); // the fore/mid border follows
    w.PBMouseUp(1, from - QPoint(0, 10));
    EXPECT_FALSE(w.LeftDragging);
    const TFootZones moved = w.LeftPoints;
    EXPECT_EQ(moved.P[4], Snap(from - QPoint(0, 10), w.ScaleX, w.ScaleY));

    // A release out of bounds keeps the last accepted place, unsnapped.
    w.PBMouseMove(1, moved.P[4], false);
    w.PBMouseDown(1, moved.P[4]);
    w.PBMouseMove(1, moved.P[4] + QPoint(3, 0), true);
    w.PBMouseUp(1, QPoint(-50, -50));
    EXPECT_EQ(w.LeftPoints.P[4], moved.P[4] + QPoint(3, 0));

    const TFootZones edited = w.LeftPoints;
    w.resize(800, 600);
    QCoreApplication::processEvents();
    const QSize smaller = w.PBLeft->size();
    ASSERT_NE(smaller, box);
    EXPECT_EQ(w.LeftPoints.P[4], ScaleZones(edited, box, smaller).P[4]);
    EXPECT_NE(w.LeftPoints.P[4], DefaultZones(1, smaller.width(), smaller.height()).P[4]);
    EXPECT_EQ(w.RightPoints.P[4], ScaleZones(DefaultZones(2, box.width(), box.height()), box, smaller).P[4]);
}

// The spreadsheet of the zones: each foot's maximum-image values, the time in contact from the
// images the zone is touched on; without images there is no time to give.
TEST_F(SevenZones, TheSpreadsheetGivesEachZoneItsMaximumImageValues)
{
    m.Slots[1].Duration = 500;
    m.Slots[1].PatName = "DURAND Zoé";
    TfrmAnalZone w(m);
    w.show();
    QCoreApplication::processEvents();
    QTemporaryDir dir;
    for (int images : {5, 0}) {
        library.images = images;
        const QString file = dir.filePath(QString("zones%1.xlsx").arg(images));
        auto book = TWorkbook::New(file);
        w.WriteZoneSheet(book->AddSheet(m.Slots[1].PatName));
        QString error;
        ASSERT_TRUE(book->Save(error)) << error.toStdString();
        const auto r = norv::test::readWorkbook(file);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const QString s = "DURAND Zoé";
        EXPECT_EQ(r.text(s, "B2"), QString("Pied Gauche"));
        EXPECT_EQ(r.text(s, "B6"), QString("P Moy (gr/cm²)"));
        EXPECT_EQ(r.text(s, "B19"), QString("Impulse"));
        QList<double> zones;
        int touched = 0;
        for (int c = 3; c <= 9; ++c) {
            const QString col(QChar('A' + c - 1));
            zones << r.number(s, col + "1");
            if (r.number(s, col + "4") == 2) { // a touched zone's surface
                ++touched;
                EXPECT_DOUBLE_EQ(r.number(s, col + "3"), 0.2); // 2 x 10 x 0.09807 / 10 at two decimals
                EXPECT_DOUBLE_EQ(r.number(s, col + "5"), 20);  // of the foot's 10
                if (images) {
                    EXPECT_DOUBLE_EQ(r.number(s, col + "8"), 500); // 5 images of 100 ms
                    EXPECT_DOUBLE_EQ(r.number(s, col + "9"), 5000);
                }
            }
            if (!images) {
                EXPECT_TRUE(r.empty(s, col + "8"));
                EXPECT_TRUE(r.empty(s, col + "19"));
            }
        }
        EXPECT_GT(touched, 0);
        std::sort(zones.begin(), zones.end());
        EXPECT_EQ(zones, (QList<double>{1, 2, 3, 4, 5, 6, 7}));
    }
}
