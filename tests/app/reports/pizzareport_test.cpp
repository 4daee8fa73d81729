// The composer report filled for each kind of measurement, and written as PDF.
#include "app/reports/pizzareport.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Answers the report's questions with fixed figures, so the expected texts can be worked out by
// hand. facts builds the measurements, fill runs FillPizza over them with this library and returns
// the finished report, and the tests read its items by name; several then pass it to pdfText to
// check that the same texts reach the PDF. Part 1 and the other part get different figures, so a
// wrong foot shows up as a wrong number.
struct FakeLibrary : ReportLibrary {
    bool Result(int id, int, int part, NBResultRec& r) override
    {
        // An id of zero or less is refused and r stays as the caller had it; the test with a free
        // slot goes through here.
        if (id <= 0)
            return false;
        r = part == 1 ? NBResultRec{80.5f, 600.0f, 200.0f} : NBResultRec{90.25f, 640.0f, 180.0f};
        return true;
    }
    bool ResultRepart(int id, int, int part, float, NBRepartRec& above, NBRepartRec& below) override
    {
        // The middle figure of each record is the thrust: part 1 has 20.5 + 30 = 50.5 and the
        // other part 25 + 24.5 = 49.5, together 100. The records are filled even for a refused id,
        // so the return value alone tells the two cases apart.
        above = part == 1 ? NBRepartRec{30, 20.5f, 40} : NBRepartRec{32, 25, 50};
        below = part == 1 ? NBRepartRec{40, 30, 60} : NBRepartRec{41, 24.5f, 50};
        return id > 0;
    }
    QString SurfFormat() override { return "%3.1f"; }
    // The width of 5 turns 640 into three digits behind two spaces, while the expected texts start
    // with the digit: the padding must not reach the report.
    QString PressureFormat() override { return "%5.0f"; }
};

// A number as the locale writes it.
QString dec(const char* text) { return QString::fromUtf8(text).replace('.', QLocale().decimalPoint()); }

// The default size has a 3:2 shape, unlike the 700 x 490 chart cell, so the static test can tell a
// picture kept in shape from one resized to its cell.
QImage filled(QColor c, QSize size = {300, 200})
{
    QImage i(size, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

// Two loaded measurements of the same kind for one patient, at indices 1 and 2. Each test gets its
// own copy and changes just what its case needs.
PizzaFacts facts(char kind)
{
    PizzaFacts f;
    f.header.practice = {"Cabinet du Parc", "3 rue Haute\r\n69001 Lyon", "04 00 00 00 00", "", "", {}};
    f.header.patient.nom = "MARTIN";
    f.header.patient.prenom = "Louise";
    f.header.patient.poids = "60";
    f.header.today = QDate(2025, 5, 2);
    f.header.unitWeight = "kg";
    f.unitArea = "cm²";
    f.unitPressure = "g/cm²";
    f.unitWeight = "kg";
    f.unitLength = "mm";
    f.unitSmallArea = "mm²";
    f.unitSpeed = "mm/s";
    f.unitPerLength = "1/mm";
    for (int n = 1; n <= 2; ++n) {
        PizzaMeasure& m = f.measures[std::size_t(n)];
        // Handles 11 and 12 are positive, so FakeLibrary answers for both until a test sets one to
        // 0.
        m.slot.handle = 10 + n;
        m.slot.type = kind;
        m.patName = "MARTIN Louise";
        m.examDate = "02/05/2025";
        m.mesTime = QStringLiteral("10:1%1").arg(n);
        // Milliseconds here, seconds on the page: 2500 must print as a duration starting with 2.5.
        m.durationMs = 2500;
        m.frequency = 40;
        m.colour = n == 1 ? Qt::darkBlue : Qt::darkRed;
        m.poids = "60";
        m.patNote = "Hallux valgus droit";
        // Entry 0 is the length and entry 1 the surface. With a zero surface the ratio of the two
        // has no value, which the posturology test expects as a hash.
        m.post[0] = 400;
        m.post[1] = 0;
    }
    return f;
}

Report fill(const PizzaFacts& f)
{
    Report r = *MakeReport("ppPizza");
    // The library lives only for this call, so the texts the tests read afterwards must already be
    // stored in the returned report.
    FakeLibrary lib;
    FillPizza(r, f, lib);
    return r;
}

// Has three outcomes: a marker text when the PDF cannot be written, which makes the callers' text
// checks fail; an empty string when pdftotext is missing, which they turn into a skip; otherwise
// the text of the document.
QString pdfText(const Report& r, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/output";
    QDir().mkpath(dir);
    const QString pdf = dir + "/" + name + ".pdf"; // kept for a person to look at
    if (!WritePdf(r, pdf))
        return "<no pdf>";
    PageImage(r, 0, 96).save(dir + "/" + name + ".png");
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    // The -layout option pads columns with spaces and line breaks; folding each run into one space
    // lets a search for "640 g/cm²" match.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

TEST(PizzaReport, StaticPageOfEachSection)
{
    PizzaFacts f = facts('S');
    // kind and bitmap share the index of a place on the page: kind[2] = 8 goes with bitmap[2] and
    // prints as ppRPied2, kind[4] = 1 as the photo ppRBmp4, kind[5] = 27 as the chart ppRBmp5. The
    // places without an element hold -1.
    f.kind = {22, -1, 8, 19, 1, 27, -1, -1};
    f.bitmap[2] = filled(Qt::blue);
    f.bitmap[4] = filled(Qt::green);
    f.bitmap[5] = filled(Qt::gray);
    f.kind[3] = 19;
    f.kind[4] = 1;
    const Report r = fill(f);
    EXPECT_TRUE(r.shown(r.item("ppRSectionUn")));
    EXPECT_FALSE(r.shown(r.item("ppRSection2")));
    EXPECT_TRUE(r.item("ppRDuree").text.startsWith(dec("2.5")));
    EXPECT_FALSE(r.shown(r.item("ppRLabProtocol")));
    // Results: both feet, their totals and the thrusts.
    EXPECT_TRUE(r.shown(r.item("ppR22S")));
    EXPECT_EQ(r.item("ppR22S").rect.topLeft(), QPointF(15, 152));
    // The peak of both feet is the larger one, 640 against 600, while the mean below is (200 +
    // 180) / 2 = 190.
    EXPECT_EQ(r.item("ppPmaxGlob_R22S").text, "640 g/cm²");
    EXPECT_EQ(r.item("ppPmoyGlob_R22S").text, "190 g/cm²");
    EXPECT_EQ(r.item("ppThrustGlob_R22S").text, "100 %");
    // An exact half goes to the even neighbour: 20.5 gives 20 here, and 49.5 gives 50 on the next
    // line. Rounding halves upwards would print 21.
    EXPECT_EQ(r.item("ppThrustAv1_R22S").text, "20 %"); // 20.5 -> 20
    EXPECT_EQ(r.item("ppThrust2_R22S").text, "50 %");   // 25 + 24.5 = 49.5 -> 50
    EXPECT_EQ(r.item("ppPoids1_R22S").text, "30 kg");   // 60 x 50.5 %
    EXPECT_EQ(r.item("ppPoidsGlo_R22S").text, "60 kg");
    // The footprint in its cell with its values, the note, the photo and the chart.
    EXPECT_TRUE(r.shown(r.item("ppRPied2")));
    EXPECT_EQ(r.item("ppRPied2").rect.topLeft(), QPointF(15, 403));
    // A static footprint shows both feet: its figures are both feet's, as the results' totals.
    EXPECT_EQ(r.item("ppPmax2").text, "640 g/cm²");
    EXPECT_EQ(r.item("ppPmoy2").text, "190 g/cm²");
    // Compared with the results table instead of a literal, so both places must print the same
    // total surface.
    EXPECT_EQ(r.item("ppSurface2").text, r.item("ppSurfGlob_R22S").text);
    EXPECT_TRUE(r.shown(r.item("ppR19")));
    EXPECT_EQ(r.item("ppNote19").text, "Hallux valgus droit");
    EXPECT_TRUE(r.shown(r.item("ppRBmp4")));
    EXPECT_TRUE(r.shown(r.item("ppRBmp5")));
    EXPECT_EQ(r.item("ppPict4").image.size(), QSize(300, 200)); // a photo keeps its shape
    EXPECT_EQ(r.item("ppPict5").image.size(), QSize(700, 490)); // a chart fills its cell

    // The item checks above have already run, so a machine without pdftotext skips just the check
    // of the written document.
    const QString text = pdfText(r, "pizza_static");
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const char* wanted : {"MARTIN Louise", "Cabinet du Parc", "Hallux valgus droit", "640 g/cm²", "100 %"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << text.toStdString();
}

// Measures the texts with real font metrics, in the ordinary cell "2" and in the full-width
// section "Big". Caption and value are paired by name: ppLab20 with ppSurface2, ppLab21 with
// ppPmoy2, ppLab22 with ppPmax2.
TEST(PizzaReport, FootprintValuesFitTheirPlaceBesideTheirCaptions)
{
    const Report r = fill(facts('S'));
    for (const char* cell : {"2", "Big"}) {
        for (int i = 0; i < 3; ++i) {
            const ReportItem& caption = r.item(QStringLiteral("ppLab%1%2").arg(cell).arg(i));
            const ReportItem& value =
                r.item(QString::fromLatin1(i == 0 ? "ppSurface" : i == 1 ? "ppPmoy" : "ppPmax") + cell);
            const auto width = [](const ReportItem& item, const QString& text) {
                QFont font;
                // Points become whole pixels at 96 per inch, rounded to the nearest: 10 points
                // give 13.33 and so 13 pixels.
                font.setPixelSize(int(item.pointSize * 96 / 72 + 0.5)); // as the page is drawn
                font.setBold(item.bold);
                return QFontMetricsF(font).horizontalAdvance(text);
            };
            SCOPED_TRACE(value.name.toStdString());
            EXPECT_LE(width(caption, caption.text), caption.rect.width());
            // Four digits, three of them wide, take more room than the figures of the other tests;
            // the unit counts too, so the surface is measured with cm² and the pressures with the
            // longer g/cm².
            EXPECT_LE(width(value, i == 0 ? "1888 cm²" : "1888 g/cm²"), value.rect.width());
            EXPECT_LE(caption.rect.right(), value.rect.left());
        }
    }
}

TEST(PizzaReport, DynamicFeetInTheirOwnTables)
{
    PizzaFacts f = facts('D');
    f.kind = {22, 25, -1, -1, -1, -1, -1, -1};
    // fullWidth is indexed by the element's number, 11, whereas bitmap two lines below is indexed
    // by its place, 2.
    f.fullWidth[11] = true;
    f.kind[2] = 11;
    f.bitmap[2] = filled(Qt::red);
    const Report r = fill(f);
    EXPECT_TRUE(r.shown(r.item("ppR22D")));
    EXPECT_TRUE(r.shown(r.item("ppR25D")));
    EXPECT_EQ(r.item("ppSurfPG_R22D").text, dec("80.5 cm²"));
    // find returns null for a name the report does not have: the left foot's table lacks the right
    // foot's item altogether, so there is nothing to hide.
    EXPECT_EQ(r.find("ppSurfPD_R22D"), nullptr);
    EXPECT_EQ(r.item("ppPmaxPD_R25D").text, "640 g/cm²");
    EXPECT_EQ(r.find("ppSurfPG_R25D"), nullptr);
    // A full-width footprint prints in the big section, whatever its slot.
    EXPECT_TRUE(r.shown(r.item("ppRPiedBig")));
    EXPECT_FALSE(r.shown(r.item("ppRPied2")));
    // The two literals join into ppPmaxBig.
    EXPECT_EQ(r.item("ppPmax" "Big").text, "640 g/cm²"); // the right foot

    const QString text = pdfText(r, "pizza_dynamic");
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains("Résultats PG")) << text.toStdString();
    EXPECT_TRUE(text.contains("Résultats PD")) << text.toStdString();
}

TEST(PizzaReport, PosturologyValuesNormsAndCentre)
{
    PizzaFacts f = facts('P');
    f.kind = {22, -1, 64, -1, -1, -1, -1, -1};
    f.measures[1].post[1] = 0; // no surface: no length over surface
    f.measures[1].post[25] = 3.5f;
    f.measures[1].cgOk = false;
    // Only parameter 1 is out of its norm. It is the length, as the "(n1)" expected beside it
    // confirms, so the length turns red and bold while the surface stays plain.
    f.inNorm = [](int, int parameter, double) { return parameter != 1; };
    f.normTitle = [](int) { return QStringLiteral("Adulte yeux ouverts"); };
    f.normText = [](int, int parameter) { return QStringLiteral("(n%1)").arg(parameter); };
    // Filled by hand instead of through fill, because a text has to be planted in the report
    // before FillPizza runs.
    Report r = *MakeReport("ppPizza");
    FakeLibrary lib;
    // A centre read for one print never shows in the next one that cannot read it.
    r.setText("ppR22PX0", "12 mm");
    FillPizza(r, f, lib);
    EXPECT_TRUE(r.shown(r.item("ppR22P")));
    EXPECT_EQ(r.item("ppR22PLS").text, "#");
    EXPECT_EQ(r.item("ppR22PX0").text, "");
    EXPECT_TRUE(r.shown(r.item("ppR64")));
    EXPECT_TRUE(r.item("ppLength_R641").bold);
    EXPECT_EQ(r.item("ppLength_R641").colour, QColor(Qt::red));
    EXPECT_FALSE(r.item("ppSurf_R641").bold);
    EXPECT_EQ(r.item("ppLFS_R641").text, dec("3.50"));
    EXPECT_EQ(r.item("ppR64NormTitre").text, "Adulte yeux ouverts");
    EXPECT_EQ(r.item("ppR64NormLength").text, "(n1)");
    EXPECT_EQ(r.item("ppLabLength_R64").text, "Longueur :");

    const QString text = pdfText(r, "pizza_posturo");
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains("Adulte yeux ouverts")) << text.toStdString();
}

// Compares measurements 1 and 2. Each gets its own information line and its own row in the table
// of element 26, whose item names end in 1 and 2; the footprint picture stays, without its figures
// and captions.
TEST(PizzaReport, CoupledTwoMeasurementsModeHidesFootprintValues)
{
    PizzaFacts f = facts('C');
    f.mode = 2;
    f.v = 255;
    f.first = 1;
    f.second = 2;
    // The line break must come out as a dash, since the conditions share one line with the
    // measurement's caption.
    f.measures[1].condText = "Yeux ouverts\r\nMousse";
    f.kind = {26, 7, -1, 25, -1, -1, -1, -1};
    f.bitmap[1] = filled(Qt::blue);
    f.measures[1].post[0] = 321.5f;
    f.measures[2].post[0] = 123.25f;
    const Report r = fill(f);
    EXPECT_TRUE(r.shown(r.item("ppRSection2")));
    EXPECT_EQ(r.item("ppRInfo21").text.left(12), QString::fromUtf8("Mesure n°1 :"));
    EXPECT_TRUE(r.item("ppRInfo21").text.endsWith("Yeux ouverts-Mousse"));
    EXPECT_EQ(r.item("ppRInfo22").colour, QColor(Qt::darkRed));
    EXPECT_TRUE(r.shown(r.item("ppR26")));
    EXPECT_EQ(r.item("ppLength_R261").text, dec("321.5"));
    // 123.25 lies exactly between two one-decimal values and goes to the even digit, 123.2.
    EXPECT_EQ(r.item("ppLength_R262").text, dec("123.2"));
    EXPECT_TRUE(r.shown(r.item("ppRPied1")));
    EXPECT_FALSE(r.shown(r.item("ppPmax1")));
    EXPECT_FALSE(r.shown(r.item("ppLab10")));
    // "Résultats PD" has no table for a coupled measurement: nothing, and no slot 255 read.
    EXPECT_FALSE(r.shown(r.item("ppR25D")));

    const QString text = pdfText(r, "pizza_coupled");
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(QString::fromUtf8("Mesure n°2"))) << text.toStdString();
}

TEST(PizzaReport, ElementTwentyFiveInSuperposedModesReadsTheCurrentMeasurement)
{
    PizzaFacts f = facts('D');
    f.mode = 3;
    f.v = 255;
    f.current = 2;
    // Measurement 1 still has handle 11 and would give 90.25 for the right foot, so the 0.0
    // expected below shows that slot 2 was the one read. The table itself still prints.
    f.measures[2].slot.handle = 0; // the current slot only is read: a free one gives no values
    f.kind = {25, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(PizzaResultSlot(f), 2);
    const Report r = fill(f);
    EXPECT_TRUE(r.shown(r.item("ppR25D")));
    EXPECT_EQ(r.item("ppSurfPD_R25D").text, dec("0.0 cm²"));
    EXPECT_TRUE(r.shown(r.item("ppRSection3")));
}

TEST(PizzaReport, OddWeightsCountAsAbsent)
{
    // Covers a missing weight, one that is no number, a negative one and zero. The expected text
    // is empty, not "0 kg", for the foot's share as well as for the total.
    for (const char* weight : {"", "abc", "-3", "0"}) {
        PizzaFacts f = facts('S');
        f.measures[1].poids = weight;
        f.kind = {22, -1, -1, -1, -1, -1, -1, -1};
        const Report r = fill(f);
        EXPECT_EQ(r.item("ppPoids1_R22S").text, "") << weight;
        EXPECT_EQ(r.item("ppPoidsGlo_R22S").text, "") << weight;
    }
    PizzaFacts f = facts('S');
    f.measures[1].poids = "61,2";
    f.kind = {22, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(fill(f).item("ppPoidsGlo_R22S").text, "61 kg"); // read with a comma
}
