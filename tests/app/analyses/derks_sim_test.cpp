// The morphology window over a dynamic recording made through the library on the simulated plate:
// the footprints it draws and keeps hold each foot.
#include "simlibrary.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/tools/derks/derks.h"
#include "platform/db/query.h"

using namespace norv::app;

namespace {
class SimulatedDerks : public norv::test::SimulatedLibrary {};

// The bounding box of what is not white.
QRect printed(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

TEST_F(SimulatedDerks, TheFootprintsOfARecordedStepAreDrawnCentredAndKept)
{
    const ScopedLibrary scoped(real);
    start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
    NBSetParamAcq(1, 1, 20);
    const int dynamic = NBCreate(1, 70, nullptr, 1, 0);
    ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
    AppSettings().load();
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    MesureRow row;
    row.type = "D";
    ASSERT_EQ(m.LoadMesure(1, dynamic, row), TMesures::Loaded) << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    m.Slots[1].CurImage = m.Slots[1].NbImages + 1; // the foot's maximum image
    m.Slots[1].PkPat = 1;
    m.Slots[1].PkExa = 1;
    m.Slots[1].PkMes = 2;
    AppDir = env.dir();
    AttachedDir = env.path("DOCS/");

    TfmDerks w(m, folder);
    w.ShowModal();
    for (int foot = 1; foot <= 2; ++foot) {
        SCOPED_TRACE(foot);
        const QRect box = printed(w.Footprints[std::size_t(foot)]);
        ASSERT_TRUE(box.isValid());
        // Centred in the 600-pixel square.
        EXPECT_NEAR(box.center().x(), 300, 60);
        EXPECT_NEAR(box.center().y(), 300, 60);
    }
    w.Footprints[1].save(QDir(out).filePath("derks_left.png"));
    norv::db::Query q(folder, "select count(*) from Docs where TYPE = 99 and FK_MES = 2");
    ASSERT_TRUE(q.open());
    EXPECT_EQ(q.value(0).toInt(), 2);
}
