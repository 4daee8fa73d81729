// The coupling, side-by-side, comparison and referral reports filled from stand-in results: norms
// that colour a value and let it go again, empty slots, walkway and coupled pictures, ratios over
// nothing, the display switches given back, and each report read back from its PDF.
#include "app/reports/compreports.h"
#include "printedreport.h"
#include "app/reports/couplagereport.h"
#include "app/reports/referreport.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/reports/sidebyside.h"
#include "app/reports/videoreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace norv::app;

namespace {

// Fills reports from hand-made facts and checks the resulting items, without a real measurement
// library. A test builds a facts structure, takes a fresh report from MakeReport, passes both with
// a StandIn to the matching Fill function, then reads texts, colours, pictures and page counts
// back by item name. Where a PDF is read back too, printed() gives its text. StandIn returns fixed
// figures and records the pictures, switches and save or restore calls it receives. Those records
// are not reset between fills, so a test that reuses one StandIn must expect running totals.
struct StandIn : ReportLibrary {
    QList<QList<int>> pictures; // id, image, foot, view
    QList<QPair<int, bool>> switches;
    // Counted rather than flagged, so a test can show that one fill saves and restores exactly
    // once, even when it ends in an exception.
    int saved = 0, restored = 0;
    bool throwOnPicture = false;
    // Raw posturology values. They start at zero, so a test sets only the indices its ratios read
    // and the others act as empty measurements.
    std::array<float, 24> post1{}, post2{};

    bool Result(int id, int, int part, NBResultRec& r) override
    {
        // Part 2 has figures of its own, so a report that mixes up the two parts shows the wrong
        // number. 80.5 and 92.25 are exact in binary, which makes them true rounding ties: with no
        // decimals 80.5 gives 80, and with one decimal 92.25 gives 92.2.
        r = part == 2 ? NBResultRec{92.25f, 598, 188} : NBResultRec{80.5f, 612, 201};
        return id > 0;
    }
    bool ResultRepart(int id, int, int, float, NBRepartRec& a, NBRepartRec& b) override
    {
        // 20.5 and 49.5 are ties as well, and to even they go in opposite directions: 20.5 becomes
        // 20 and 49.5 becomes 50. Changing them alters the expected texts of the foot pressure and
        // referral tests.
        a = {40.25f, 20.5f, 49.5f};
        b = {30.5f, 29.0f, 50.5f};
        return id > 0;
    }
    QString SurfFormat() override { return "%3.1f"; }
    QString PressureFormat() override { return "%5.0f"; }
    void IsoSetPc(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    QImage FootPicture(int id, int image, int foot, int view, QSize size) override
    {
        // The throw comes before the request is recorded, so a failed picture leaves no entry in
        // the list.
        if (throwOnPicture)
            throw std::runtime_error("printer gone");
        pictures << QList<int>{id, image, foot, view};
        QImage i(size, QImage::Format_RGB32);
        // Blue here, while the coupling callbacks paint magenta: one pixel is enough to tell which
        // source drew a picture.
        i.fill(Qt::blue);
        return i;
    }
    QImage ColourScale(QSize size, int) override
    {
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::red);
        return i;
    }
    int ImageBytes(int) override { return 4096; }
    bool ResultPost(int id, float* out) override
    {
        // Handle 1 reads post1 and any other handle reads post2, so a test on these values has to
        // load its first measurement under handle 1. The caller's buffer must hold 24 floats.
        const auto& v = id == 1 ? post1 : post2;
        std::copy(v.begin(), v.end(), out);
        return true;
    }
    void Switch(int number, bool on) override { switches << qMakePair(number, on); }
    void SaveSwitches() override { ++saved; }
    void RestoreSwitches() override { ++restored; }
};

HeaderFacts header()
{
    HeaderFacts h;
    h.practice = {"Cabinet du Parc", "3 rue Haute", "01 02 03 04 05", "parc@example.org", "", {}};
    h.patient.nom = "DURAND";
    h.patient.prenom = "Anne";
    h.today = QDate(2026, 12, 15);
    h.unitWeight = "kg";
    return h;
}

// Lets an expected number match whether the decimal separator is a comma or a point. It changes
// every comma in the text, so a phrase with a comma of its own, such as "Yeux ouverts, mousse", is
// compared without it.
QString dotted(QString text) { return text.replace(',', '.'); }

using norv::test::printed;

// Makes a filled slot whose values come back in the assertions: image 3, foot 0 and view 1 are
// what the recorded picture requests show, and the note carries the patient's name so it can be
// traced to its column.
CompareSlot loaded(int id, char type, const QString& who)
{
    CompareSlot c;
    c.slot.handle = id;
    c.slot.type = type;
    c.slot.curImage = 3;
    c.slot.footSide = 0;
    c.slot.viewMode = 1;
    // The full posturology comparison asks for image 41, one past these 40, when it wants the
    // maximum image.
    c.slot.nbImages = 40;
    // Types other than T and C are all named "Statique" here, D and P included, so the name must
    // not be used to tell those kinds apart.
    c.kindName = type == 'T' ? "Lumbra" : type == 'C' ? "Couplage" : "Statique";
    c.patName = who;
    c.examDate = "01/12/2026";
    c.mesTime = "10:15";
    c.note = "Note de " + who;
    c.imageBytes = 4096;
    return c;
}

// Facts for one coupled measurement in which only the surface varies, so a test moves it across
// the limit of 300 and leaves the rest alone.
CouplageFacts couplage(float surface)
{
    CouplageFacts f;
    f.header = header();
    f.slot = loaded(6, 'C', "DURAND").slot;
    f.examDate = "01/12/2026";
    f.mesTime = "10:15";
    f.protocol = "YO";
    f.condition = "Yeux ouverts, mousse";
    f.durationMs = 30000;
    f.frequency = 40;
    f.unitArea = "cm²";
    f.unitPressure = "g/cm²";
    f.unitLength = "mm";
    f.unitSmallArea = "mm²";
    f.unitSpeed = "mm/s";
    f.pathFormat = "%4.1f";
    f.results[0] = 512;
    // The surface sits at index 1 of the results but is parameter 0 for the norm functions below,
    // so the two numberings must not be swapped. The 512 at index 0 is over 300 as well, yet
    // passes, since the limit applies to parameter 0 alone.
    f.results[1] = surface;
    f.view.weights = {"31", "29"};
    f.view.zones[0] = {"40.3", "21", "50", "30.5", "29", "50", "50"};
    // The second zone is blank on purpose: its items must print nothing at all, not a unit
    // standing alone.
    f.view.zones[1] = {"", "", "", "", "", "", ""};
    // Surface (parameter 0) in norm up to 300.
    f.inNorm = [](int parameter, float value) { return parameter != 0 || value <= 300; };
    f.normText = [](int parameter) { return parameter == 0 ? QString("(100 > 200 < 300)") : QString(); };
    f.picture = [](QSize size) {
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::magenta);
        return i;
    };
    return f;
}

} // namespace

// Three fills share one library but each has its own report: surface 450 is over the limit of 300,
// 250 is under it, and 450 without norm functions has nothing to be judged against.
TEST(CouplageReport, AnIndexOutOfNormPrintsBoldRedThenRegularOnTheNextPrint)
{
    StandIn lib;
    Report out = *MakeReport("ppCouplage");
    FillCouplage(out, couplage(450), lib);
    EXPECT_EQ(dotted(out.item("ppCouSurf").text), "450.0 mm²");
    EXPECT_TRUE(out.item("ppCouSurf").bold);
    EXPECT_EQ(out.item("ppCouSurf").colour, QColor(Qt::red));
    EXPECT_FALSE(out.item("ppCouLength").bold) << "a value whose norm passes";
    EXPECT_EQ(out.item("ppCouNormSurf").text, "(100 > 200 < 300)");
    EXPECT_EQ(dotted(out.item("ppCouDuree").text), "30.00 s");
    EXPECT_EQ(out.item("ppCouFreq").text, "40 Hz");
    EXPECT_EQ(out.item("ppCouStimu").text, "Yeux ouverts, mousse");
    // The fore and rear values are the coupling view's; an empty one prints empty.
    EXPECT_EQ(out.item("ppCouSurf_Top_Left").text, "40.3 cm²");
    EXPECT_EQ(out.item("ppCouThrustPG").text, "50 %");
    EXPECT_EQ(out.item("ppCouSurf_Top_Right").text, "");
    EXPECT_EQ(out.item("ppCouPoidsPG").text, "31 kg");
    EXPECT_TRUE(lib.pictures.isEmpty()) << "the coupling view draws the picture, not the footprint";
    EXPECT_EQ(out.item("ppCouFootImage").image.pixelColor(0, 0), QColor(Qt::magenta));
    const QString text = printed(out, "couplage_report");
    // An empty string means no text could be read back from the PDF, as when pdftotext is not
    // installed. The text checks are then skipped, while those on the items above still count.
    if (!text.isEmpty()) {
        EXPECT_TRUE(dotted(text).contains("450.0 mm²")) << text.toStdString();
        EXPECT_TRUE(text.contains("Yeux ouverts, mousse"));
    }

    // Back in norm: a new print shows it regular and black.
    Report in = *MakeReport("ppCouplage");
    FillCouplage(in, couplage(250), lib);
    EXPECT_FALSE(in.item("ppCouSurf").bold);
    EXPECT_EQ(in.item("ppCouSurf").colour, QColor(Qt::black));

    // Without a norm every index passes and no norm text prints.
    CouplageFacts none = couplage(450);
    // Both functions are optional. With them cleared, the same 450 that printed bold red must
    // print regular.
    none.inNorm = nullptr;
    none.normText = nullptr;
    Report plain = *MakeReport("ppCouplage");
    FillCouplage(plain, none, lib);
    EXPECT_FALSE(plain.item("ppCouSurf").bold);
    EXPECT_EQ(plain.item("ppCouNormSurf").text, "");
}

TEST(SideBySideReports, TwoSlotsWithOneEmptyAndTheSwitchesGivenBack)
{
    StandIn lib;
    SideBySideFacts f;
    f.header = header();
    // Columns are numbered from 1, like the digit that ends the item names. Column 2 keeps its
    // default state and so stands for the empty slot.
    f.column[1] = loaded(4, 'S', "DURAND");
    f.gaitLineS = true;
    f.unitArea = "cm²";
    f.unitPressure = "g/cm²";
    Report r = *MakeReport("pp2imgs");
    Fill2Images(r, f, lib);
    EXPECT_EQ(r.item("pp2imgsImg1").rect.width(), 320);
    // An empty slot collapses its picture to zero width, so no blank frame is left beside the
    // loaded one.
    EXPECT_EQ(r.item("pp2imgsImg2").rect.width(), 0);
    EXPECT_EQ(r.item("PatNom2").text, "");
    EXPECT_EQ(r.item("pp2imgsSurf2").text, "");
    EXPECT_EQ(dotted(r.item("pp2imgsSurf1").text), "80.5 cm²");
    // Exactly one request, for measurement 4, image 3, foot 0, view 1. The empty slot must not ask
    // the library for a picture.
    EXPECT_EQ(lib.pictures, (QList<QList<int>>{{4, 3, 0, 1}}));
    EXPECT_TRUE(lib.switches.contains(qMakePair(9, true)));
    EXPECT_EQ(lib.saved, 1);
    EXPECT_EQ(lib.restored, 1);
    const QString text = printed(r, "two_images_report");
    if (!text.isEmpty())
        EXPECT_TRUE(text.contains("Note de DURAND")) << text.toStdString();

    // A print that fails half way still gives the switches back.
    f.column[2] = loaded(5, 'S', "MARTIN");
    lib.throwOnPicture = true;
    Report failed = *MakeReport("pp2imgs");
    // The exception has to reach the caller, and the switches still have to be restored on the way
    // out. The counts are 2 because the first fill already added one to each.
    EXPECT_THROW(Fill2Images(failed, f, lib), std::runtime_error);
    EXPECT_EQ(lib.saved, 2);
    EXPECT_EQ(lib.restored, 2);
}

TEST(SideBySideReports, FourSlotsWithAWalkwayACoupledCaptureAndAnEmptySlot)
{
    StandIn lib;
    SideBySideFacts f;
    f.header = header();
    f.column[1] = loaded(4, 'S', "DURAND");
    f.column[2] = loaded(6, 'C', "DURAND");
    f.column[3] = loaded(8, 'T', "MARTIN");
    // Records which slots the callback is asked for. Only slot 2 holds a coupled capture, so the
    // list must end as a single 2.
    QList<int> coupled;
    f.coupling = [&](int slot, QSize size) {
        coupled << slot;
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::magenta);
        return i;
    };
    Report r = *MakeReport("pp4imgs");
    Fill4Images(r, f, lib);
    const ReportItem& walk = r.item("pp4imgsImage3");
    // A walkway is drawn three times as wide as high. Its surface text is blank and its label
    // hidden, while the static slot 1 keeps its label.
    EXPECT_EQ(walk.rect.height(), walk.rect.width() / 3);
    EXPECT_FALSE(r.shown(r.item("pp4imgsLab31")));
    EXPECT_EQ(r.item("pp4imgsSurf3").text, "");
    EXPECT_TRUE(r.shown(r.item("pp4imgsLab11")));
    EXPECT_EQ(coupled, QList<int>{2});
    EXPECT_EQ(r.item("pp4imgsImage2").image.pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_TRUE(r.item("pp4imgsImage4").image.isNull());
    EXPECT_EQ(r.item("TypeMes40").text, "");
    // The title counts the loaded slots, three here, and not the four places on the page.
    EXPECT_EQ(r.item("pp4imgsTitre").text, "Comparaison de 3 mesures");
    EXPECT_EQ(lib.pictures.size(), 2) << "the static footprint and the walk";
    const QString text = printed(r, "four_images_report");
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("MARTIN"));
        EXPECT_TRUE(text.contains("Couplage"));
    }
}

TEST(SideBySideReports, WalkwayComparisonWithAnEmptySecondSlot)
{
    StandIn lib;
    SideBySideFacts f;
    f.header = header();
    f.column[1] = loaded(8, 'T', "MARTIN");
    for (int i = 0; i < 10; ++i) {
        // Builds fixed-width rows: a label right-aligned on 28 characters, a space, then two
        // values on 5 characters each with a space between them, 40 characters in all.
        f.spacio1[std::size_t(i)] = QString("%1 %2 %3").arg("Ligne " + QString::number(i), 28).arg("11", 5).arg("12", 5);
        f.spacio2[std::size_t(i)] = QString("%1 %2 %3").arg("", 28).arg("21", 5).arg("22", 5);
    }
    Report r = *MakeReport("ppLUCompare");
    FillLUCompare(r, f, lib);
    // What remains of a row once the 28-character label and its space are cut off: "   21", a
    // space and "   22", 11 characters. The padding is part of the expected text. The rows come
    // from the facts, so they print although the second slot is empty.
    EXPECT_EQ(r.item("ppCompRight1").text, "   21    22");
    EXPECT_EQ(r.item("ppNomPatient2").text, "");
    EXPECT_TRUE(r.item("ppPict2").image.isNull());
    // Drawn across, then turned upright: a third as wide as high.
    const ReportItem& pict = r.item("ppPict1");
    EXPECT_EQ(lib.pictures.size(), 1);
    EXPECT_EQ(pict.image.size(), QSize(300, 900));
    // The one-pixel tolerance allows for a height that is not a multiple of three.
    EXPECT_NEAR(pict.rect.width() * 3, pict.rect.height(), 1);
    const QString text = printed(r, "lucompare_report");
    if (!text.isEmpty())
        EXPECT_TRUE(text.contains("Ligne 3")) << text.toStdString();
}

TEST(SideBySideReports, RotateBitmapTurnsAQuarterAboutTheCentre)
{
    QImage source(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, qRgb(x * 10, y * 10, 0));
    const QImage turned = RotateBitmap(source, -90, 2, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(turned.pixel(x, y), source.pixel(3 - y, x)) << x << "," << y;
    // Off centre, points whose source falls outside are white.
    const QImage shifted = RotateBitmap(source, -90, 0, 0);
    EXPECT_EQ(shifted.pixel(3, 3), qRgb(255, 255, 255));
}

TEST(SideBySideReports, DynamicSynthesisTurnsTheRatioBandsForEachPictureOnly)
{
    StandIn lib;
    SynthDynFacts f;
    f.header = header();
    // Both sides use the same measurement, so the foot side, 1 or 2, is what sets them apart.
    f.left = loaded(9, 'D', "DURAND").slot;
    f.left.footSide = 1;
    f.right = loaded(9, 'D', "DURAND").slot;
    f.right.footSide = 2;
    f.view.riskLegend = false;
    f.view.cpeiLeft = "CPEI : 12,5";
    // The folder does not exist, so the CPEI picture stays null while its text must still print.
    f.cpeiFolder = QDir::tempPath() + "/no-such-folder";
    Report r = *MakeReport("ppSynthDyn");
    FillSynthDyn(r, f, lib);
    EXPECT_EQ(lib.pictures.size(), 4);
    // The fourth number of a recorded request is the view, so the second of the four pictures is
    // asked for in view 5 and not in the slot's own view 1.
    EXPECT_EQ(lib.pictures[1][3], 5);
    EXPECT_EQ(lib.saved, lib.restored);
    EXPECT_TRUE(lib.switches.contains(qMakePair(31, true)));
    // No area unit is set in these facts, which leaves the separating space at the end of the
    // text.
    EXPECT_EQ(dotted(r.item("ppSynthDynSurf2").text), "92.2 ");
    EXPECT_EQ(r.item("ppSynthDyn_CPEIG").text, "CPEI : 12,5");
    EXPECT_TRUE(r.item("ppImCPEI_G").image.isNull());
    // The text is not examined here; the call only takes the filled report through printing.
    printed(r, "synthdyn_report");
}

TEST(ComparisonReports, FootPressuresOfTwoOrFourAndNoForeRearForADynamicMeasurement)
{
    StandIn lib;
    PodoCompFacts f;
    f.header = header();
    f.column[1] = loaded(4, 'S', "DURAND");
    // The dynamic measurement leaves its fore, rear and weight cells blank, but its maximum
    // pressure still prints.
    f.column[2] = loaded(9, 'D', "DURAND");
    f.titles[1] = "1 : DURAND 01/12/2026";
    // The share of 49.5 % makes 29.7 kg, printed as 30 kg.
    f.examWeights[1] = 60;
    f.unitArea = "cm²";
    f.unitPressure = "g/cm²";
    f.unitWeight = "kg";
    f.reference = "Référentiel : Centre du Polygone";
    Report r = *MakeReport("ppPodoComp");
    FillPodoComp(r, f, lib);
    EXPECT_EQ(r.item("ppPodoCompRef").text, f.reference);
    EXPECT_EQ(r.item("ppComp_GHP1").text, "20 %");
    EXPECT_EQ(r.item("ppComp_GPoi1").text, "30 kg"); // 60 x 49.5 %
    EXPECT_EQ(r.item("ppComp_GHS2").text, "");
    EXPECT_EQ(r.item("ppComp_DPoi2").text, "");
    EXPECT_FALSE(r.item("ppComp_PMax2").text.isEmpty());
    EXPECT_EQ(r.pageCount(), 1) << "the third and fourth measurements stay hidden";
    const QString text = printed(r, "podocomp_report");
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("1 : DURAND")) << text.toStdString();
        EXPECT_TRUE(text.contains("Centre du Polygone")) << text.toStdString();
    }

    // Asking for four brings in the second page even though column 4 is still empty.
    f.count = 4;
    f.column[3] = loaded(5, 'S', "MARTIN");
    Report four = *MakeReport("ppPodoComp");
    FillPodoComp(four, f, lib);
    EXPECT_EQ(four.pageCount(), 2);
}

TEST(ComparisonReports, PosturologyColoursOnlyCoupledValuesOutOfTheirNorm)
{
    StandIn lib;
    PostCompFacts f;
    f.header = header();
    f.column[1] = loaded(6, 'C', "DURAND");
    f.column[2] = loaded(7, 'P', "DURAND");
    // Both columns get the same 450, which the norm function refuses whichever slot it is asked
    // about. Only the coupled one may turn red, so the difference must come from the measurement's
    // type.
    f.results[1][1] = 450;
    f.results[2][1] = 450;
    for (int n = 1; n <= 2; ++n)
        for (int c = 0; c < 10; ++c)
            f.values[std::size_t(n)][std::size_t(c)] = QString::number(n * 100 + c);
    f.titles[0] = "Surface";
    f.durationMs = {0, 30000, 25500};
    f.conditions[1] = "Mousse";
    f.protocols[1] = "YF";
    f.quotientCaptions = {"Quotient 2/1", "Quotient 4/3", "Quotient 3/1", "Quotient 4/2"};
    f.quotients[0] = {"101.0", "99.0"};
    f.quotients[1] = {"55.0", "66.0"};
    f.inNorm = [](int, int parameter, float value) { return parameter != 0 || value <= 300; };
    f.normText = [](int, int parameter) { return parameter == 0 ? QString("(100 > 200 < 300)") : QString(); };
    Report r = *MakeReport("ppPostComp");
    FillPostComp(r, f, lib);
    EXPECT_TRUE(r.item("ppPostComp10").bold);
    EXPECT_EQ(r.item("ppPostComp10").colour, QColor(Qt::red));
    EXPECT_FALSE(r.item("ppPostComp20").bold) << "a plain posturology measurement has no norm";
    EXPECT_EQ(r.item("ppPostCompNormSurf1").text, "(100 > 200 < 300)");
    EXPECT_EQ(r.item("ppPostCompNormSurf2").text, "");
    EXPECT_EQ(r.item("ppPostCompStimu1").text, "Mousse");
    // Column 2 has no condition, so the measurement's note is printed in its place.
    EXPECT_EQ(r.item("ppPostCompStimu2").text, "Note de DURAND");
    EXPECT_EQ(dotted(r.item("ppPostCompDur2").text), "25.5 s");
    EXPECT_EQ(r.item("ppQ21S").text, "101.0");
    EXPECT_EQ(r.item("ppQ43S").text, "") << "only the first quotient for two measurements";
    EXPECT_EQ(r.item("ppPostCompLab10").text, "Surface");
    EXPECT_EQ(r.item("ppPostCompLab20").text, "");
    EXPECT_EQ(r.item("ppPostCompLab30").text, "");
    EXPECT_EQ(r.pageCount(), 1);
    const QString text = printed(r, "postcomp_report");
    if (!text.isEmpty())
        EXPECT_TRUE(text.contains("Quotient 2/1")) << text.toStdString();

    // Four measurements: the last quotients are headed like the grid's first two columns.
    f.count = 4;
    // This title was empty in the first fill. It is set now so that the heading over the second
    // quotient column has something to show.
    f.titles[1] = "Longueur (mm)";
    Report four = *MakeReport("ppPostComp");
    FillPostComp(four, f, lib);
    EXPECT_EQ(four.item("ppPostCompLab30").text, "Surface");
    EXPECT_EQ(four.item("ppPostCompLab31").text, "Longueur (mm)");
}

// Each ratio is the first measurement over the second, times 100: length 600 / 400 gives 150.0,
// and index 15, 400 / 200, gives 200.0. A hash stands wherever a divisor is zero.
TEST(ComparisonReports, RombergRatiosPrintAHashOverNothing)
{
    StandIn lib;
    PostCompFullFacts f;
    f.header = header();
    f.column[1] = loaded(1, 'P', "DURAND");
    f.column[2] = loaded(2, 'P', "DURAND");
    f.durationMs = {0, 30000, 30000};
    f.frequency = {0, 40, 40};
    f.unitSmallArea = "mm²";
    f.unitLength = "mm";
    f.unitSpeed = "mm/s";
    lib.post1[0] = 600; // length
    lib.post1[17] = 300; // envelope area
    lib.post1[15] = 400;
    lib.post2[0] = 400;
    lib.post2[15] = 200;
    // This zero spreads: the area ratio divides by it, so does the second length per area, and the
    // ratio of the two lengths per area depends on that one. The first, 600 / 300 = 2.0, is
    // unaffected.
    lib.post2[17] = 0;
    Report r = *MakeReport("ppPostCompFull");
    FillPostCompFull(r, f, lib);
    EXPECT_EQ(dotted(r.item("ppPostCompFullRL").text), "150.0");
    EXPECT_EQ(dotted(r.item("ppPostCompFullRRect").text), "200.0");
    EXPECT_EQ(r.item("ppPostCompFullREnv").text, "#");
    EXPECT_EQ(r.item("ppPostCompFullRLSE").text, "#");
    EXPECT_EQ(r.item("ppPostCompFullLES2").text, "#");
    EXPECT_EQ(dotted(r.item("ppPostCompFullLES1").text), "2.0");
    EXPECT_EQ(dotted(r.item("ppPostCompFullRLT").text), "150.0");
    EXPECT_EQ(r.item("ppPostCompFullDur1").text, "30000 ms");
    EXPECT_EQ(r.item("ppPostCompFullLESU").text, "1/mm");
    // Both at their maximum image, in the first measurement's view, each with its own foot.
    EXPECT_EQ(lib.pictures, (QList<QList<int>>{{1, 41, 1, 1}, {2, 41, 2, 1}}));

    // A duration of 0 divides nothing.
    f.durationMs[2] = 0;
    Report zero = *MakeReport("ppPostCompFull");
    FillPostCompFull(zero, f, lib);
    EXPECT_EQ(zero.item("ppPostCompFullAvgSpeed2").text, "#");
    EXPECT_EQ(zero.item("ppPostCompFullRLT").text, "#");
    const QString text = printed(zero, "postcompfull_report");
    if (!text.isEmpty())
        EXPECT_TRUE(text.contains("Romberg")) << text.toStdString();
}

TEST(ReferralReports, BuiltInTextFromTheResultsWhenNoHelperIsSetUp)
{
    StandIn lib;
    PrintSlot s = loaded(4, 'S', "DURAND").slot;
    const ReferValues v = ReferValuesOf(s, 0.5f, lib);
    const QString text = BuildStaticInterpretation(v, "cm²", "g/cm²");
    // The text shows whole numbers: the area 80.5 becomes 80, and the mean pressure is the 201 of
    // the library's result.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("La superficie total de los dos pies es 80 cm², la presión media "
                                                  "comprendida entre los dos pies es de 201 g/cm²")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("con la letra \"M\". \n"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("la fuerza en el antepié izquierdo es de 20%"))); // 20.5, to even
    EXPECT_TRUE(text.contains("el pie izquierdo genera una fuerza del 50%")) << "49.5 to even";
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("una menor presión total.")));

    const QString dyn = BuildDynamicInterpretation({80.5f, 612, 201}, {92.25f, 598, 188}, "cm²", "g/cm²");
    EXPECT_TRUE(dyn.startsWith("Para el pie izquierdo, la superficie total del pie es 80 cm²")) << dyn.toStdString();
    EXPECT_TRUE(dyn.contains("\nPara el pie derecho, la superficie total del pie es 92 cm²"));

    // No helper, a relative one, a missing one, one in a folder that can be written: none runs.
    const QString script = QDir::temp().filePath("norv-helper-test.sh");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho texte > \"$2\"\n");
    file.close();
    // The script exists, has an absolute path and is executable, so its writable folder is the one
    // reason left to refuse it.
    file.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    for (const QString& program : {QString(), QString("helper.sh"), QString("/nonexistent/helper"), script}) {
        EXPECT_FALSE(ReferralHelperUsable(program)) << program.toStdString();
        // A refused helper gives nullopt and not an empty text, so the caller can tell that
        // nothing ran.
        EXPECT_EQ(RunReferralHelper(program, {{"PMaxX", "10"}}), std::nullopt) << program.toStdString();
    }
    // The loop uses EXPECT, which does not end the test, so a failed case still gets as far as
    // removing the script.
    QFile::remove(script);

    ReferStaFacts f;
    f.header = header();
    f.slot = s;
    f.weights[0] = "30";
    f.weights[1] = "31";
    f.unitArea = "cm²";
    f.unitPressure = "g/cm²";
    f.text = text;
    Report r = *MakeReport("ppReferSta");
    FillReferSta(r, f, lib);
    EXPECT_EQ(r.item("ppRefMemo").text, text);
    EXPECT_FALSE(r.shown(r.item("ppDBMemo41")));
    EXPECT_EQ(r.item("ppRefPoidsPD").text, "31 kg");
    const QString pdf = printed(r, "refersta_report");
    if (!pdf.isEmpty())
        EXPECT_TRUE(pdf.contains("La superficie total")) << pdf.toStdString();
}

TEST(ReferralReports, TheTextNeverReplacesANoteUnasked)
{
    // An empty note has nothing to lose, so Append and Keep both store the text, with no line
    // break in front. With an existing note, Append adds the text on a new line and Keep leaves
    // the note alone. Cancel never stores; nullopt means "write nothing", which differs from
    // storing an empty note.
    const struct {
        const char* note;
        NoteChoice choice;
        std::optional<QString> stored;
    } cases[] = {
        {"", NoteChoice::Append, QString("texte")},
        {"", NoteChoice::Keep, QString("texte")},
        {"", NoteChoice::Cancel, std::nullopt},
        {"ancienne", NoteChoice::Append, QString("ancienne\ntexte")},
        {"ancienne", NoteChoice::Keep, std::nullopt},
        {"ancienne", NoteChoice::Cancel, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteAfterReferral(c.note, "texte", c.choice), c.stored) << c.note << int(c.choice);
}

TEST(ReferralReports, DynamicAndNotePagesFromTheirValues)
{
    StandIn lib;
    ReferDynFacts d;
    d.header = header();
    d.left = loaded(9, 'D', "DURAND").slot;
    d.right = loaded(10, 'D', "DURAND").slot;
    d.unitArea = "cm²";
    d.unitPressure = "g/cm²";
    d.text = "Texte dynamique";
    Report dyn = *MakeReport("ppReferDyn");
    FillReferDyn(dyn, d, lib);
    EXPECT_EQ(dotted(dyn.item("ppSurfR").text), "92.2 cm²");
    EXPECT_TRUE(dyn.item("ppRefDynL").image.isNull()) << "no link picture";
    // Stricter than the other read-backs: a missing text is accepted only when pdftotext cannot be
    // found, so with the tool present an empty PDF text fails.
    EXPECT_TRUE(printed(dyn, "referdyn_report").contains("Texte dynamique") ||
                QStandardPaths::findExecutable("pdftotext").isEmpty());

    StaNoteFacts n;
    n.header = header();
    n.slot = loaded(7, 'P', "DURAND").slot;
    n.unitArea = "cm²";
    n.unitPressure = "g/cm²";
    n.note = "Vertiges en fin de journée";
    Report note = *MakeReport("ppStaNote");
    FillStaNote(note, n, lib);
    EXPECT_EQ(note.item("ppstaMemo1").text, n.note);
    EXPECT_EQ(note.item("ppStaImg_Ech").rect.width(), 679);
    EXPECT_EQ(note.item("ppStaPlus").text, "+");
    const QString text = printed(note, "stanote_report");
    if (!text.isEmpty())
        EXPECT_TRUE(text.contains(QString::fromUtf8("Vertiges en fin de journée"))) << text.toStdString();
}

TEST(VideoReport, ACoupledCaptureIsDrawnByTheCouplingViewAndTheFooterLiesOnTheLetterPage)
{
    StandIn lib;
    VideoFacts f;
    f.header = header();
    f.header.footer = "Pied de page du cabinet";
    f.slot = loaded(6, 'C', "DURAND").slot;
    f.time = "00:02.40";
    // Collects the sizes asked for, and so counts the calls to the coupling view.
    QList<QSize> asked;
    f.coupling = [&](QSize size) {
        asked << size;
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::magenta);
        return i;
    };
    Report r = *MakeReport("ppVideo");
    FillVideo(r, f, lib);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(r.item("ppVideoFeet").image.pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_TRUE(lib.pictures.isEmpty()) << "not the library's own drawing";
    // A Letter page is 1008 report pixels high within its margins.
    EXPECT_LE(r.placed(r.item("ppVideoFooter")).bottom(), 1008);
    const QString text = printed(r, "video_report");
    if (!text.isEmpty())
        EXPECT_TRUE(text.contains("Pied de page du cabinet")) << text.toStdString();

    // Any other kind is drawn by the library.
    f.slot.type = 'S';
    Report still = *MakeReport("ppVideo");
    FillVideo(still, f, lib);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(lib.pictures.size(), 1);
}
