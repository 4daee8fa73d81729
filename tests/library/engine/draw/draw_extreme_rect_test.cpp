// Rectangles from the host whose corners lie at the ends of the 32-bit range: their sizes are
// refused, never computed with an overflow.
#include "engine/draw/draw_testutil.h"

#include "norvbox.h"

#include <QDir>
#include <QTemporaryDir>
#include <limits>

namespace {

using namespace norv;
using namespace norv::engine;
using ExtremeRects = test::DrawFixture;

// Feeds the save and clipboard exports a 4 x 4 static recording through a loader of its own, and
// checks that rectangles spanning the ends of the 32-bit range return 0 and leave no file.
int LoadStatic(TAcqui& a, std::int32_t id)
{
    a.ID_Acq = id;
    a.TypeAcq = kAcqStatic;
    a.Plate.NbCapX = a.Plate.NbCapY = 4;
    a.DimImage = 16;
    a.NbImages = 1;
    a.SizeImageStream();
    a.Valid = 1;
    return 1;
}

TEST_F(ExtremeRects, PicturesOfExtremeRectanglesAreRefused)
{
    drawlinks::LoadFromTable = &LoadStatic;
    QTemporaryDir dir;
    const QByteArray file = dir.filePath("view.bmp").toUtf8();
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    // The third is reversed: lo - hi would wrap to a width of 1. The last is the nearest miss, as
    // hi - (-1) is one past hi.
    const NBRect rects[] = {{lo, 0, hi, 10}, {0, lo, 10, hi}, {hi, 0, lo, 10}, {lo, lo, hi, hi}, {-1, 0, hi, 10}};
    for (const NBRect& r : rects) {
        EXPECT_EQ(NBSaveToFile(3, 1, 1, 1, r, file.constData(), 0), 0) << r.left << " " << r.right;
        EXPECT_EQ(NBCopyToClipBoard(3, 1, 1, 1, r), 0) << r.left << " " << r.right;
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // An ordinary rectangle with the same arguments succeeds, so the zeros above come from the
    // rectangles.
    EXPECT_EQ(NBSaveToFile(3, 1, 1, 1, {0, 0, 40, 40}, file.constData(), 0), 1);
}

} // namespace
