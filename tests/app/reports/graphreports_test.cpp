// The graph report's layout by kind of measurement: chart heights, the side tables, the legends
// and the spectrum tables.
#include "app/reports/graphreport.h"
#include "app/reports/reportset.h"

#include <gtest/gtest.h>

using namespace norv::app;

namespace {
QImage picture()
{
    QImage i(10, 10, QImage::Format_RGB32);
    // QImage leaves its pixels uninitialised; the fill gives every run the same picture.
    i.fill(Qt::blue);
    return i;
}
} // namespace

// The flag f.both decides the height alone: two charts get 228 each, one chart gets 2 x 228 = 456,
// and the width stays 697 either way.
TEST(GraphReport, BothChartsPrintHalfHighAndOneChartPrintsTall)
{
    for (bool both : {true, false}) {
        GraphReportFacts f;
        f.kind = 'C';
        f.both = both;
        f.chartX = f.chartY = picture();
        Report r = *MakeReport("ppGraph");
        PrepareGraphReport(r, {}, f);
        EXPECT_EQ(r.item("ppGraphImgX").rect.height(), both ? 228 : 456);
        EXPECT_EQ(r.item("ppGraphImgX").rect.width(), 697);
        EXPECT_EQ(r.item("ppGraphImgY").visible, both);
        if (both) {
            EXPECT_EQ(r.item("ppGraphImgY").rect.height(), 228);
        }
    }
}

// The kind does not settle the layout by itself: 'D' has two rows, told apart by the flags. A side
// table (events or deviations) narrows the chart from 697 to 545, which leaves 152 for the table.
TEST(GraphReport, EachKindShowsOnlyItsOwnSections)
{
    const struct {
        char kind;
        bool events, deviations, combined;
        double width;
        const char* shown;
    } cases[] = {
        {'D', true, false, false, 545, "ppRDyn ppRLegMesure"},
        {'D', false, false, true, 697, "ppRLegDyn"},
        {'P', false, true, false, 545, "ppRPost"},
        {'T', false, false, true, 697, "ppRLegDyn"},
        {'C', false, false, false, 697, "ppRLegMesure"},
    };
    for (const auto& c : cases) {
        GraphReportFacts f;
        f.kind = c.kind;
        f.gaitEvents = c.events;
        f.deviations = c.deviations;
        f.combinedLegend = c.combined;
        // Lists count from 0 and item names from 1, so leftT[1], "200 ms", is expected in
        // ppGraphLeftT2.
        f.leftT = {"10 ms", "200 ms", "", ""};
        f.deviationTexts[0] = "12,5 mm";
        f.chartX = picture();
        Report r = *MakeReport("ppGraph");
        PrepareGraphReport(r, {}, f);
        EXPECT_EQ(r.item("ppGraphImgX").rect.width(), c.width) << c.kind;
        const QStringList shown = QString(c.shown).split(' ');
        // All six sections are checked in every row, so one that shows by mistake fails too. The
        // two spectrum sections are in no row because the grids stay empty.
        for (const char* s : {"ppRDyn", "ppRPost", "ppRLegDyn", "ppRLegMesure", "ppRFFT_X", "ppRFFT_Y"})
            EXPECT_EQ(r.item(s).visible, shown.contains(s)) << c.kind << " " << s;
        if (c.events) {
            EXPECT_EQ(r.item("ppGraphLeftT2").text, "200 ms");
        }
        if (c.deviations) {
            EXPECT_EQ(r.item("ppGraphEtdX").text, "12,5 mm");
        }
    }
}

TEST(GraphReport, TheMeasurementLegendListsOnlyTheSlotsThatDraw)
{
    GraphReportFacts f;
    f.kind = 'C';
    f.chartX = picture();
    f.measures = {{Qt::green, "DUPONT Jean - 12/03/2026 - 10:15"}}; // slot 1 draws nothing
    Report r = *MakeReport("ppGraph");
    PrepareGraphReport(r, {}, f);
    EXPECT_TRUE(r.item("ppGraphLegMes1").visible);
    EXPECT_EQ(r.item("ppGraphLegMes1").fill, QColor(Qt::green));
    EXPECT_EQ(r.item("ppGraphMes1").text, "DUPONT Jean - 12/03/2026 - 10:15");
    // Slots 2 to 4 lie past the end of the one-entry list and must be hidden.
    for (int k = 2; k <= 4; ++k)
        EXPECT_FALSE(r.item(QString("ppGraphLegMes%1").arg(k)).visible) << k;
}

TEST(GraphReport, SpectrumTablesCopyTheGridsCellByCell)
{
    GraphReportFacts f;
    f.kind = 'C';
    f.both = false;
    f.chartX = picture();
    // Item names end in row then column, both from 0: fftY[1][1] "12" goes to _11 and fftY[0][1]
    // "0-0,1" to _01. Swapped indices would put "Gauche" in _01.
    f.fftY = {{"Bandes", "0-0,1"}, {"Gauche", "12"}};
    f.fftYAtTop = true;
    Report r = *MakeReport("ppGraph");
    PrepareGraphReport(r, {}, f);
    EXPECT_FALSE(r.item("ppRFFT_X").visible);
    EXPECT_TRUE(r.item("ppRFFT_Y").visible);
    EXPECT_EQ(r.item("ppRFFT_Y_11").text, "12");
    EXPECT_EQ(r.item("ppRFFT_Y_01").text, "0-0,1");
    // The X grid is empty and its table hidden, so with fftYAtTop the Y table takes over its
    // place.
    EXPECT_EQ(r.item("ppRFFT_Y").rect.top(), r.item("ppRFFT_X").rect.top());
}
