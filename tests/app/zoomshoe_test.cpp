// The acquisition drawing zoomed onto a zone of a wide plate, and the shoe-size dialog's chart and
// plate reading.
#include "appenv.h"

#include "app/core/uiscale.h"
#include "app/dialogs/shoesize.h"
#include "app/pages/acquisition/drawingarea.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace norv::app;

TEST(AcquisitionZoom, ZonesOfTheDrawingArea)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Inputs and expected values go through the same scaling, so the layout must come out in
        // proportion at both scales.
        const auto px = [scale](int v) { return Scaled(v, scale); };
        DrawingAreaInput in;
        in.window = QSize(px(1400), px(900));
        in.acqInfosWidth = px(280);
        in.top = px(8);
        in.scale = scale;
        in.variant = 2;
        // a = min(1400 - 280 - 100, 900 - 8 - 100) = 792
        const int a = std::min(px(1400) - px(280) - px(100), px(900) - px(8) - px(100));
        // Each zone moves the area left by one more width a while its left edge for zone 0 stays
        // at 287. The height is three widths, one for each of zones 0 to 2; a number outside them
        // gives an empty rectangle.
        const struct {
            int zone;
            QRect area;
        } cases[] = {
            {0, {px(287), px(8), a, 3 * a}},
            {1, {px(287) - a, px(8), a, 3 * a}},
            {2, {px(287) - 2 * a, px(8), a, 3 * a}},
            {3, {}},
            {-1, {}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(ZoomedDrawingArea(in, c.zone), c.area) << c.zone;
        // Variant 4 keeps two sides and the panels beside them within a narrow window.
        in.variant = 4;
        // In a 1200 wide window the side is (1200 - 309) / 2 = 445 at scale 1, where the formula
        // used for variant 2 would give 820.
        in.window = QSize(px(1200), px(2000));
        const int narrow = (px(1200) - px(309)) / 2;
        EXPECT_EQ(ZoomedDrawingArea(in, 1), QRect(px(287) - narrow, px(8), narrow, 3 * narrow));
    }
}

namespace {
// The lengths are handed over whatever the result is, so a caller has to look at the result to
// know whether there is a reading.
struct ReadingLibrary : norv::test::FakeLibrary {
    int result = 0;
    int lengths[4] = {};
    int GetFeetLengthFromPlate(int& a, int& b, int& c, int& d) override
    {
        a = lengths[0], b = lengths[1], c = lengths[2], d = lengths[3];
        return result;
    }
};
} // namespace

TEST(ShoeSize, ChartAndReading)
{
    norv::test::AppEnv env;
    const QString folder = env.path("chart");
    // SQLite creates a missing database file but not the folder it is to lie in.
    QDir().mkpath(folder);
    {
        // The inner block ends the life of db and q before removeDatabase, which Qt requires: a
        // connection still held by an object counts as in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "chart-setup");
        db.setDatabaseName(folder + "/norv.sqlite");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table shoechart (long_mm integer, euro_men integer, euro_women integer, "
                           "uk_men integer, uk_women integer, us_men integer, us_women integer)"));
        ASSERT_TRUE(q.exec("insert into shoechart values (240, 380, 385, 50, 55, 60, 75), "
                           "(250, 400, 405, 65, 70, 75, 90), (260, 420, 425, 80, 85, 90, 105)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("chart-setup");

    TfmShoeSize dialog(folder);
    // The size comes from the first row at least as long as the foot, so 241 takes the 250 row.
    // Genders 1 and 2 both read the women's column; charts 0, 1 and 2 are euro, uk and us.
    const struct {
        int gender, chart, length, size;
    } cases[] = {
        {0, 0, 230, 380}, // shorter than the first row
        {0, 0, 241, 400}, {0, 0, 250, 400}, {1, 0, 250, 405}, {2, 0, 250, 405},
        {0, 1, 250, 65},  {1, 1, 250, 70},  {0, 2, 250, 75},  {1, 2, 250, 90},
        {0, 0, 300, 420}, // longer than the chart: its last row
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialog.ShoeSizeFor(c.gender, c.chart, c.length), c.size)
            << c.gender << ' ' << c.chart << ' ' << c.length;
    EXPECT_EQ(TfmShoeSize(env.path("none")).ShoeSizeFor(0, 0, 250), 0); // no chart

    ReadingLibrary plate;
    const ScopedLibrary scoped(plate);
    dialog.tmReadTimer(); // no reading: nothing shown
    EXPECT_TRUE(dialog.Label3->text().isEmpty());
    EXPECT_TRUE(dialog.Edit2->text().isEmpty());
    plate.result = 1;
    plate.lengths[0] = 245, plate.lengths[1] = 100, plate.lengths[2] = 248, plate.lengths[3] = 101;
    dialog.tmReadTimer();
    EXPECT_EQ(dialog.Label3->text(), "Left 245-100, Right 248-101");
    EXPECT_EQ(dialog.Edit1->text(), "24.5");
    // The first length, 245, falls to the 250 row, whose euro size for men is 400. Sizes are
    // stored in tenths, hence 40.0, and Edit1 shows the same 245 mm in centimetres.
    EXPECT_EQ(dialog.Edit2->text(), "40.0");
    norv::db::closeConnection(folder);
}
