// Report numbers, the texts completed while a report prints, and which report a print makes.
#include "app/core/fieldtexts.h"
#include "app/reports/printdispatch.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportset.h"

#include <gtest/gtest.h>

using namespace norv::app;

// Checks the small rules behind printed reports: number and age texts, the choice of report for
// the loaded slots or an attachment, and the paper of the report set. Most tests are tables of
// input and expected result run through one function. The date and the decimal separator are
// passed in, so those results depend on neither clock nor locale. The dispatch tests build their
// slots with loaded() and look only at the choice returned; nothing is printed.
TEST(ReportFormat, FormatsAsTheReportsWrite)
{
    // Exact halves go to the even digit: 2.5 gives 2, 3.5 gives 4 and 0.25 gives 0,2. -1.005 gives
    // -1,00 because the nearest double lies just short of the half. A plain %f means two decimals
    // here, not the six of printf, and a format that is not understood falls back to the short
    // form of the number.
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"%3.2f", 12.345678, "12,35"}, {"%f", 1.0 / 3, "0,33"},  {"%5.0f", 2.5, "2"},   {"%5.0f", 3.5, "4"},
        {"%4.1f", 0.25, "0,2"},        {"%4.2f", -1.005, "-1,00"}, {"bad", 1.5f, "1,5"}, {"%s", 0.1f, "0,1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.format, c.value, ','), c.text) << c.format << ' ' << c.value;
    EXPECT_EQ(FormatValue("%3.2f", 7.5, '.'), "7.50");
    // The float 0.1 is slightly above a tenth once widened to double; the text must not show those
    // extra digits, and whole numbers get no decimals.
    EXPECT_EQ(FloatText(0.1f, ','), "0,1");
    EXPECT_EQ(FloatText(100.0f, ','), "100");
}

TEST(ReportFormat, RoundsHalvesToEven)
{
    // Two halves are added before rounding, giving exactly 100. Rounded one by one they would give
    // 50 and 50, which hides nothing here but would differ for other pairs.
    EXPECT_EQ(RoundHalfEven(49.5 + 50.5), 100);
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
    // Only an exact half follows the even rule; values just beside it go to the nearest integer.
    EXPECT_EQ(RoundHalfEven(2.4999), 2);
    EXPECT_EQ(RoundHalfEven(2.5001), 3);
}

TEST(FieldTexts, AgeRule)
{
    // A fixed day lets the table sit right on the birthday. Ages from 5 to 100 are written out,
    // those outside become #, and an unknown or invalid birth date gives an empty text.
    const QDate today(2024, 3, 14);
    const struct {
        QDate birth;
        const char* text;
    } cases[] = {
        {QDate(2000, 3, 15), "23 ans"}, // birthday tomorrow
        {QDate(2000, 3, 14), "24 ans"},
        {QDate(2019, 3, 14), "5 ans"},
        {QDate(2019, 3, 15), "# ans"}, // four years old
        {QDate(1924, 3, 14), "100 ans"},
        {QDate(1923, 3, 14), "# ans"}, // 101
        {QDate(2025, 1, 1), "# ans"},  // not born yet
        {QDate(1900, 1, 1), ""},       // unknown birth date
        {QDate(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgeLabel(c.birth, today), QString::fromUtf8(c.text)) << c.birth.toString().toStdString();
    EXPECT_EQ(AgeLabel(QDate(2000, 3, 15), QDate(2024, 3, 15)), "24 ans");
    // The list label does not wait for the birthday: the same birth date and day give 23 years
    // through AgeLabel in the table above and 24 here.
    EXPECT_EQ(ListAgeLabel(QDate(2000, 3, 15), today), "24 ans");
}

TEST(FieldTexts, WordsAndKeyedNames)
{
    EXPECT_EQ(SexWord("m"), "Masculin");
    EXPECT_EQ(SexWord("M"), "Masculin");
    // Anything other than m or M takes the feminine word, including an empty or unknown code.
    for (const char* code : {"F", "", "x"})
        EXPECT_EQ(SexWord(code), QString::fromUtf8("Féminin")) << code;
    // Key 0 means no linked record, so the name passed along with it is ignored.
    EXPECT_EQ(KeyedName(0, "Dr Martin"), "");
    EXPECT_EQ(KeyedName(3, "Dr Martin"), "Dr Martin");
    EXPECT_EQ(WithUnit("172", "cm"), "172 cm");
    EXPECT_EQ(PageLabel(3), "Page 3");
    EXPECT_EQ(RealSizeTitle("Norv99", "Pointure", "42"), "Norv99 Pointure 42");
}

namespace {

// Fills slots from number 1, one character per slot, with handles 11, 12 and so on. A dash leaves
// its slot in the default, empty state. The index is not checked, so the list must fit the slot
// array.
PrintSlots loaded(std::initializer_list<char> types, int current = 1, int view = 0)
{
    PrintSlots p;
    int s = 1;
    for (char t : types) {
        if (t != '-') {
            p.slot[s].handle = 10 + s;
            p.slot[s].type = t;
        }
        // Advances for a dash too; otherwise {'-', '-', 'S'} would land in slot 1 instead of slot
        // 3.
        ++s;
    }
    p.curSlot = current;
    p.curView = view;
    return p;
}

} // namespace

TEST(PrintDispatch, CurrentMeasurement)
{
    EXPECT_EQ(ChooseForMesure(loaded({'S'})), ReportChoice::Static);
    // A dynamic measurement needs slot 2 loaded as well, even though the one-foot report is
    // chosen.
    EXPECT_EQ(ChooseForMesure(loaded({'D', 'D'})), ReportChoice::Dyn1);
    EXPECT_EQ(ChooseForMesure(loaded({'D', '-'})), ReportChoice::None); // slot 2 empty: nothing printed
    EXPECT_EQ(ChooseForMesure(loaded({'P'})), ReportChoice::Posturo);
    EXPECT_EQ(ChooseForMesure(loaded({'C'})), ReportChoice::Couplage);
    EXPECT_EQ(ChooseForMesure(loaded({'T'})), ReportChoice::LUDetail);
    EXPECT_EQ(ChooseForMesure(loaded({})), ReportChoice::None);
}

TEST(PrintDispatch, SlotSets)
{
    // Position counts as well as number: a lone S in slot 1 gives two images, but in slot 3 it
    // gives four. Four dynamic slots give four images unless view 5 is current or a note is
    // requested, and a T in the set leads to the comparison report.
    const struct {
        PrintSlots set;
        bool note;
        ReportChoice choice;
    } cases[] = {
        {loaded({'D', 'D'}), false, ReportChoice::Dyn2},
        {loaded({'D', 'D', 'D', 'D'}), false, ReportChoice::FourImages},
        {loaded({'D', 'D', 'D', 'D'}, 1, 5), false, ReportChoice::Dyn2}, // the analysis page shows
        {loaded({'D', 'D', 'D', 'D'}), true, ReportChoice::Dyn2},
        {loaded({'S', 'S'}), false, ReportChoice::TwoImages}, // sum 4
        {loaded({'-', '-', 'S'}, 3), false, ReportChoice::FourImages}, // sum 7
        {loaded({'S', '-', '-', 'S'}), false, ReportChoice::FourImages},
        {loaded({'S', 'T'}), false, ReportChoice::LUCompare},
        {loaded({'T'}), false, ReportChoice::LUCompare},
        {loaded({'S'}), false, ReportChoice::TwoImages},
    };
    int n = 0;
    for (const auto& c : cases)
        EXPECT_EQ(ChooseForMesures(c.set, c.note), c.choice) << "case " << n++;
}

TEST(PrintDispatch, AttachmentsByPageAndKind)
{
    // For tag 1 the measurement kind picks the report, and bothFeet separates ppDyn2 from ppDyn1.
    // Tag 4 turns a dynamic measurement into the static report taken from the scan. An unknown tag
    // or a missing kind yields empty strings, meaning nothing to attach.
    const struct {
        int tag;
        char kind;
        bool bothFeet;
        const char* prefix;
        const char* report;
        bool fromScan;
    } cases[] = {
        {1, 'S', false, "STA_", "ppStatic", false}, {1, 'D', true, "DYN_", "ppDyn2", false},
        {1, 'D', false, "DYN_", "ppDyn1", false},   {1, 'P', false, "POS_", "ppPosturo", false},
        {1, 'C', false, "COU_", "ppCouplage", false}, {1, 'T', false, "TRK_", "ppLUDetail", false},
        {4, 'D', false, "SCAN_", "ppStatic", true}, {3, 'S', false, "VID_", "ppVideo", false},
        {2, 'S', false, "REPORT_", "ppPizza", false}, {5, 'S', false, "", "", false},
        {1, 0, false, "", "", false},
    };
    for (const auto& c : cases) {
        const AttachChoice a = ChooseAttachment(c.tag, c.kind, c.bothFeet);
        EXPECT_EQ(a.prefix, c.prefix) << c.tag << c.kind;
        EXPECT_EQ(a.report, c.report) << c.tag << c.kind;
        EXPECT_EQ(a.fromScan, c.fromScan) << c.tag << c.kind;
    }
    EXPECT_EQ(FooterText(0), "Pashtuvelmor Software");
    // This footer is a single space rather than an empty text, which is why the next two checks
    // trim before comparing.
    EXPECT_EQ(FooterText(7), " ");
    EXPECT_NE(FooterText(12).trimmed(), "");
    EXPECT_NE(FooterText(44).trimmed(), "");
    EXPECT_NE(FooterText(12), FooterText(44));
}

TEST(ReportSet, EveryReportHasItsPaper)
{
    // The size is pinned, so adding or removing a report means changing this number too.
    EXPECT_EQ(ReportSet().size(), 42u);
    const auto* zone = FindReport("ppZone");
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->paper.size.id(), QPageSize::Letter);
    EXPECT_EQ(FindReport("ppMedial")->paper.orientation, QPageLayout::Landscape);
    EXPECT_TRUE(FindReport("ppDyn2Zones")->paper.screenDevice);
    EXPECT_NEAR(FindReport("ppRealSizeA3P")->paper.size.size(QPageSize::Millimeter).height(), 420, 0.01);
    EXPECT_DOUBLE_EQ(FindReport("ppCourrier")->paper.margins.left(), 2.54);
    EXPECT_DOUBLE_EQ(FindReport("ppStatic")->paper.margins.top(), 6.35);
    EXPECT_TRUE(MakeReport("ppStatic").has_value());
    EXPECT_TRUE(MakeReport("ppCouplage").has_value());
    // An empty result covers two cases: a report listed with its paper but lacking a layout, and a
    // name that is not known at all.
    EXPECT_FALSE(MakeReport("ppRealSizeA4P").has_value()) << "a report still without its layout";
    EXPECT_FALSE(MakeReport("nothing").has_value());
}
