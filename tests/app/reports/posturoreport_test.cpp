// The posturology report's values: ratios over nothing, the extended indices, the wide plate.
#include "app/reports/posturoreport.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportset.h"

#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Gives the same figures for every part and notes the size of each footprint asked for, so the
// posturology tests can check how FillPosturo uses the library as well as the texts it writes.
// Each test owns its instance, which keeps the recorded sizes separate.
struct PlainLibrary : ReportLibrary {
    QList<QSize> sizes;
    bool Result(int, int, int, NBResultRec& r) override
    {
        r = {80.0f, 600.0f, 200.0f};
        return true;
    }
    bool ResultRepart(int, int, int, float, NBRepartRec& a, NBRepartRec& b) override
    {
        a = b = {};
        return true;
    }
    QString SurfFormat() override { return "%3.1f"; }
    QString PressureFormat() override { return "%5.0f"; }
    void IsoSetPc(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    QImage FootPicture(int, int, int, int, QSize size) override
    {
        sizes << size;
        return QImage(size, QImage::Format_RGB32);
    }
    QImage ColourScale(QSize size, int) override { return QImage(size, QImage::Format_RGB32); }
};

// The figures give round ratios: 600 / 200 = 3 over the surface, 600 / 300 = 2 over the envelope,
// and 600 mm in 30 s = 20 mm/s.
PosturoFacts facts()
{
    PosturoFacts f;
    f.slot.handle = 4;
    f.slot.type = 'P';
    f.pathFormat = "%4.0f";
    f.unitLength = "mm";
    f.unitSmallArea = "mm²";
    f.unitSpeed = "mm/s";
    f.unitPerLength = "1/mm";
    f.results[0] = 600;  // length
    f.results[1] = 200;  // surface
    f.results[17] = 300; // envelope area
    f.durationMs = 30000;
    // The second test turns this off and expects the extended indices and their captions to be
    // hidden.
    f.resultLight = true;
    return f;
}

} // namespace

TEST(PosturoReport, RatiosOverNothingPrintAHash)
{
    const struct {
        // -1 leaves the results as facts made them, so each ratio is tried once with a value and
        // once with its divisor at zero.
        int index;        // set to 0
        int durationMs;
        const char *item, *expected;
    } cases[] = {
        {-1, 30000, "ppPosturoLS", "3 1/mm"},   {1, 30000, "ppPosturoLS", "#"},
        {-1, 30000, "ppPosturoLES", "2 1/mm"},  {17, 30000, "ppPosturoLES", "#"},
        {-1, 30000, "ppPosturoLT", "20.00 mm/s"}, {-1, 0, "ppPosturoLT", "#"},
    };
    for (const auto& c : cases) {
        PlainLibrary lib;
        PosturoFacts f = facts();
        if (c.index >= 0)
            f.results[std::size_t(c.index)] = 0;
        f.durationMs = c.durationMs;
        Report r = *MakeReport("ppPosturo");
        FillPosturo(r, f, lib);
        QString text = r.item(c.item).text;
        // The decimal sign depends on the locale; with a dot put in, one table of expected texts
        // serves for each.
        text.replace(',', '.');
        EXPECT_EQ(text, c.expected) << c.item << " " << c.index;
    }
}

TEST(PosturoReport, ExtendedIndicesOnlyWhenAskedAndTheWidePlateHalfAsHigh)
{
    PlainLibrary lib;
    PosturoFacts f = facts();
    f.resultLight = false;
    f.widePlate = true;
    Report r = *MakeReport("ppPosturo");
    FillPosturo(r, f, lib);
    for (const char* name : {"ppPosturoEnvArea", "ppPosturoRectArea", "ppPosturoRMSArea", "ppPosturoLES",
                             "ppPosturoLT", "ppPosturoLabEnvArea", "ppPosturoLabLT"})
        EXPECT_FALSE(r.shown(r.item(name))) << name;
    EXPECT_TRUE(r.shown(r.item("ppPosturoLength")));
    // No pressure unit is set in facts, so the text ends with the space that would precede it.
    EXPECT_EQ(r.item("ppPosturoPresMAxPG").text, "600 ");
    // Comparing the whole list also proves that the footprint was asked for exactly once.
    EXPECT_EQ(lib.sizes, QList<QSize>{QSize(880, 440)});
}
