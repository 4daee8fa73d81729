// The report composer's page model: shapes and cells, moves, templates, report modes, rendering.
#include "app/reports/composer.h"

#include "platform/ini/inifile.h"
#include "support/testenv.h"

#include <QTemporaryDir>
#include <map>
#include <set>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

TPrints page()
{
    std::array<QPoint, kComposerElements> park;
    std::array<QSize, kComposerElements> sizes;
    for (int id = 1; id <= kComposerElements; ++id) {
        park[std::size_t(id - 1)] = QPoint(id, 2 * id);
        sizes[std::size_t(id - 1)] = ThumbnailSize(id);
    }
    return TPrints(park, sizes);
}

std::array<int, 6> occupants(const TPrints& p)
{
    std::array<int, 6> ids{};
    for (int s = 0; s < 6; ++s)
        ids[std::size_t(s)] = p.Occupant(s) ? p.Occupant(s)->Kind : -1;
    return ids;
}

struct FakePainter : TComposerPainter {
    int begun = 0, ended = 0;
    QList<int> chartSlots;
    QSize chartSize;
    QImage Photo(int) override
    {
        QImage i(30, 20, QImage::Format_RGB32);
        i.fill(Qt::green);
        return i;
    }
    void BeginCharts() override { ++begun; }
    void EndCharts() override { ++ended; }
    std::pair<QImage, QImage> Charts(const TChartElement&, int measureSlot, QSize size) override
    {
        chartSlots << measureSlot;
        chartSize = size;
        QImage top(size, QImage::Format_RGB32), bottom(size, QImage::Format_RGB32);
        top.fill(Qt::white);
        bottom.fill(Qt::blue);
        return {top, bottom};
    }
    QImage Footprint(int, int) override { return {}; }
    QImage View3D(int, int) override { return {}; }
};

} // namespace

TEST(ComposerModel, ShapesFromThumbnailSizes)
{
    EXPECT_EQ(ShapeOfSize({70, 50}), 1);
    EXPECT_EQ(ShapeOfSize({140, 50}), 2);
    EXPECT_EQ(ShapeOfSize({70, 101}), 3);
    EXPECT_EQ(ShapeOfSize({140, 100}), 4);
    EXPECT_EQ(ShapeOfSize({69, 101}), 4); // the later tests win: only exactly 70 is a vertical pair
}

TEST(ComposerModel, ShapesAgainstSlots)
{
    // shape -> slots allowed as top-left cell
    const std::map<int, std::set<int>> allowed = {
        {1, {0, 1, 2, 3, 4, 5}}, {2, {0, 2, 4}}, {3, {0, 1, 2, 3}}, {4, {0, 2}}};
    for (const auto& [shape, allowedSlots] : allowed)
        for (int s = -1; s <= 6; ++s)
            EXPECT_EQ(ShapeAllowsSlot(shape, s), allowedSlots.count(s) == 1) << "shape " << shape << " slot " << s;

    // The elements that carry those shapes, on an empty page.
    TPrints p = page();
    p.FullWidth[7] = true; // footprint at full width: 2 x 2
    const std::pair<int, std::set<int>> byElement[] = {{8, {0, 1, 2, 3, 4, 5}}, {23, {0, 2, 4}}, {26, {0, 1, 2, 3}},
                                                       {7, {0, 2}}};
    for (const auto& [id, allowedSlots] : byElement)
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(p.CanPlace(s, id), allowedSlots.count(s) == 1) << "id " << id << " slot " << s;
}

TEST(ComposerModel, PlacingCoversCellsAndMovingFreesThem)
{
    TPrints p = page();
    p.Place(0, 26); // vertical pair: 0 and 2
    EXPECT_EQ(occupants(p), (std::array<int, 6>{26, -1, 26, -1, -1, -1}));
    EXPECT_EQ(p.GetElement(26)->Size, QSize(140, 202));
    EXPECT_FALSE(p.CanPlace(2, 8));
    // Its own cells are free for its move: a second drag lands on them.
    EXPECT_TRUE(p.CanPlace(2, 26));
    EXPECT_TRUE(p.CanPlace(1, 26));
    p.Place(1, 26);
    EXPECT_EQ(occupants(p), (std::array<int, 6>{-1, 26, -1, 26, -1, -1}));
    EXPECT_EQ(p.GetElement(26)->Size, QSize(140, 202)); // not doubled twice

    p.UnplaceElement(26);
    EXPECT_EQ(occupants(p), (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
    const TclPrint& e = *p.GetElement(26);
    EXPECT_EQ(e.Pos, QPoint(26, 52));
    EXPECT_EQ(e.Size, QSize(70, 101));

    // A footprint at full width doubles twice and keeps its shape until it leaves.
    p.FullWidth[9] = true;
    p.Place(2, 9);
    EXPECT_EQ(p.GetElement(9)->Size, QSize(280, 200));
    EXPECT_FALSE(p.FullWidthEnabled[9]);
    p.FullWidth[9] = false;
    EXPECT_EQ(occupants(p), (std::array<int, 6>{-1, -1, 9, 9, 9, 9}));
    p.UnplaceSlot(2);
    EXPECT_EQ(p.GetElement(9)->Size, QSize(70, 50));
    EXPECT_TRUE(p.FullWidthEnabled[9]);

    // Placing over a taken cell never leaves two elements on it.
    p.Place(0, 8);
    p.Place(0, 23);
    EXPECT_EQ(occupants(p), (std::array<int, 6>{23, 23, -1, -1, -1, -1}));
    EXPECT_FALSE(p.GetElement(8)->OnPage());
}

TEST(ComposerModel, TemplateKeysAndRoundTrip)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("page.CouRpt2");
    TPrints p = page();
    p.FullWidth[7] = true;
    p.Place(1, 26);
    p.Place(0, 30);
    p.Place(4, 59);
    ASSERT_TRUE(p.SaveTemplate(file, 2));
    const norv::IniFile ini(file);
    const char* expected[6] = {"30", "26", "-1", "-1", "59", "-1"}; // 26's second cell is 3
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(ini.readString("Rapport", QString::number(s)), expected[s]) << s;
    EXPECT_EQ(ini.readString("Rapport", "type"), "2");
    EXPECT_EQ(ini.readString("Taille", "7"), "1");
    EXPECT_EQ(ini.readString("Taille", "8"), "0");

    TPrints q = page();
    int mode = 0;
    const TTemplateLoad r = q.LoadTemplate(file, &mode);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.skipped.isEmpty());
    EXPECT_EQ(occupants(q), occupants(p));
    EXPECT_TRUE(q.FullWidth[7]);
    EXPECT_EQ(mode, 0); // a template does not carry the mode along
    EXPECT_TRUE(q.TemplateRefused(file, 0)); // 26 in mode 0
    EXPECT_FALSE(q.TemplateRefused(file, 2));
}

TEST(ComposerModel, TwoByTwoBlockIsWrittenOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("block.StaRpt");
    TPrints p = page();
    p.FullWidth[8] = true;
    p.Place(2, 8);
    p.Place(0, 22); // horizontal pair
    ASSERT_TRUE(p.SaveTemplate(file, 0));
    const norv::IniFile ini(file);
    const char* expected[6] = {"22", "-1", "8", "-1", "-1", "-1"};
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(ini.readString("Rapport", QString::number(s)), expected[s]) << s;
}

TEST(ComposerModel, BadTemplateCellsAreSkippedAndSaid)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bad.StaRpt");
    // Photos and -1 are left empty; an element that does not fit its cell, an unknown id and a
    // block that would run past the sixth cell are named, never placed.
    norv::test::writeFile(file, "[Taille]\n8=1\n[Rapport]\n0=3\n1=23\n2=99\n3=abc\n4=8\n5=-1\n");
    TPrints p = page();
    p.Place(0, 9);
    const TTemplateLoad r = p.LoadTemplate(file);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(occupants(p), (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
    ASSERT_EQ(r.skipped.size(), 4) << r.skipped.join('\n').toStdString();
    EXPECT_TRUE(r.skipped[0].contains("Case 2")); // 23 is two cells wide
    EXPECT_TRUE(r.skipped[1].contains("99"));
    EXPECT_TRUE(r.skipped[3].contains("Case 5")); // a 2 x 2 block at slot 4

    const TTemplateLoad missing = p.LoadTemplate(dir.filePath("none.StaRpt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains("none.StaRpt"));

    // A folder where the file should go cannot be written.
    EXPECT_FALSE(p.SaveTemplate(dir.path(), 0));
    QString why;
    EXPECT_FALSE(p.SaveTemplate(dir.filePath("no/such/folder/x.StaRpt"), 0, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(ComposerModel, SettingsFileRestoresTheMode)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("norv99.ini");
    norv::test::writeFile(file, "[Rapport]\n0=8\ntype=3\n");
    TPrints p = page();
    int mode = 0;
    ASSERT_TRUE(p.LoadTemplate(file, &mode).ok);
    EXPECT_EQ(mode, 0);
    p.SettingsFile = file;
    ASSERT_TRUE(p.LoadTemplate(file, &mode).ok);
    EXPECT_EQ(mode, 3);
}

TEST(ComposerModel, ModesRefuseTheirElements)
{
    const std::pair<int, std::set<int>> refused[] = {
        {0, {26}}, {1, {26}}, {2, {19, 20, 21, 22, 63, 64}}, {3, {19, 20, 21, 22, 26, 63, 64}}};
    for (const auto& [mode, ids] : refused)
        for (int id = 1; id <= 67; ++id)
            EXPECT_EQ(RefusedInMode(mode, id), ids.count(id) == 1) << mode << " " << id;

    TPrints p = page();
    p.Place(0, 19);
    p.Place(2, 63);
    p.Place(1, 25);
    EXPECT_FALSE(p.ApplyMode(0));
    EXPECT_TRUE(p.ApplyMode(2));
    EXPECT_EQ(occupants(p), (std::array<int, 6>{-1, 25, -1, -1, -1, -1}));
    EXPECT_FALSE(p.ApplyMode(2));
}

TEST(ComposerModel, TemplateExtensionsByKindAndMode)
{
    EXPECT_EQ(TemplateExtension('S', 0), "StaRpt");
    EXPECT_EQ(TemplateExtension('D', 1), "DynRpt");
    EXPECT_EQ(TemplateExtension('P', 0), "PosRpt");
    EXPECT_EQ(TemplateExtension('C', 1), "CouRpt");
    EXPECT_EQ(TemplateExtension('T', 0), "");
    EXPECT_EQ(TemplateExtension('S', 2), "CouRpt2");
    EXPECT_EQ(TemplateExtension('T', 3), "CouRpt3");
}

TEST(ComposerModel, PrintJobsByMode)
{
    PrintSlots loaded;
    for (int s : {1, 2, 4}) {
        loaded.slot[std::size_t(s)].handle = 10 + s;
        loaded.slot[std::size_t(s)].type = 'S';
    }
    EXPECT_EQ(ComposerPrintJobs(1, loaded), (std::vector<int>{1, 2, 4}));
    for (int mode : {0, 2, 3})
        EXPECT_EQ(ComposerPrintJobs(mode, loaded), (std::vector<int>{1})) << mode;

    PrintSlots dyn;
    dyn.slot[3].handle = dyn.slot[4].handle = 7;
    dyn.slot[3].type = dyn.slot[4].type = 'D';
    dyn.curSlot = 3;
    EXPECT_EQ(ComposerPrintJobs(1, dyn), (std::vector<int>{2}));
    EXPECT_EQ(ComposerCurrentMeasure(dyn), 2);
}

TEST(ComposerModel, RenderingFillsTheComposerSlots)
{
    std::array<std::int32_t, 8> kinds{5, 5, 5, 5, 5, 5, 5, 5};
    std::array<QImage, 8> bitmaps;
    TPrints p = page();
    FakePainter painter;
    p.RenderAll(255, painter, {kinds, bitmaps});
    EXPECT_EQ(kinds, (std::array<std::int32_t, 8>{-1, -1, -1, -1, -1, -1, 5, 5}));
    EXPECT_EQ(painter.begun, 0);

    p.Place(0, 27); // stabilogram XY: both charts stacked
    p.Place(1, 29); // Y only
    p.Place(2, 1);  // a photo
    p.Place(3, 8);  // a footprint whose picture does not come
    bitmaps[3] = QImage(5, 5, QImage::Format_RGB32);
    p.RenderAll(2, painter, {kinds, bitmaps});
    EXPECT_EQ(painter.begun, 1);
    EXPECT_EQ(painter.ended, 1);
    EXPECT_EQ((std::array<int, 4>{kinds[0], kinds[1], kinds[2], kinds[3]}), (std::array<int, 4>{27, 29, 1, 8}));
    EXPECT_EQ(painter.chartSlots, (QList<int>{2, 2}));
    // Three times the cell: 140 x 100 on the page, half its height a chart when both are stacked.
    EXPECT_EQ(bitmaps[0].size(), QSize(420, 300));
    EXPECT_EQ(bitmaps[0].pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(bitmaps[0].pixelColor(10, 200), QColor(Qt::blue));
    EXPECT_EQ(bitmaps[0].pixelColor(0, 10), QColor(Qt::black)); // the frame
    EXPECT_EQ(bitmaps[1].size(), QSize(420, 300));
    EXPECT_EQ(bitmaps[1].pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(bitmaps[2].size(), QSize(30, 20));
    EXPECT_EQ(bitmaps[3].size(), QSize(5, 5)); // left as it was
}
