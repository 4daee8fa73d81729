// The static report filled from a recording's results and pictures, and written as PDF.
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/reports/staticreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Stands in for the measuring library with fixed answers. A test changes the fields before a fill
// to steer it, and reads isoSet afterwards to see which iso levels were sent.
struct FakeReportLibrary : ReportLibrary {
    bool pictures = true;
    QList<QList<int>> isoSet;
    // Element 0 is unused because the parts count from 1: 1 is the left foot, 2 the right. The
    // second figure of a record prints as the thrust and the third as the distribution; many of
    // them end in .5 to exercise rounding.
    NBRepartRec top[3] = {{}, {40.25f, 20.5f, 49.5f}, {38.0f, 0.25f, 0.5f}};
    NBRepartRec bottom[3] = {{}, {30.5f, 29.0f, 50.5f}, {31.0f, 0.25f, 99.5f}};

    bool Result(int id, int, int part, NBResultRec& r) override
    {
        // With no valid id the record is left as the caller passed it, and only the return value
        // tells.
        if (id <= 0)
            return false;
        r = part == 1 ? NBResultRec{85.4321f, 612.0f, 201.5f} : NBResultRec{91.875f, 598.0f, 188.25f};
        return true;
    }
    bool ResultRepart(int id, int, int part, float, NBRepartRec& above, NBRepartRec& below) override
    {
        // The part is used directly as an index, so it must be from 0 to 2. Both records are
        // written even when the id makes the call report failure.
        above = top[part];
        below = bottom[part];
        return id > 0;
    }
    QString SurfFormat() override { return "%3.2f"; }
    // The width of 5 pads 612 with two spaces in front, yet the report is expected to show "612
    // g/cm²" without them.
    QString PressureFormat() override { return "%5.0f"; }
    void IsoSetPc(std::uint8_t a, std::uint8_t b, std::uint8_t c) override { isoSet << QList<int>{a, b, c}; }
    QImage FootPicture(int, int, int, int, QSize size) override
    {
        // A null image is how the library says that it has no picture; the second fill of the
        // empty-items test relies on it.
        if (!pictures)
            return {};
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::blue);
        return i;
    }
    QImage ColourScale(QSize size, int) override
    {
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::red);
        return i;
    }
};

// One patient, one practice and one static slot; only the view mode differs between callers. The
// practice address holds a line break on purpose for the check that the report prints it on one
// line.
StaticFacts facts(int viewMode)
{
    StaticFacts f;
    f.header.practice = {"Cabinet Podologique du Parc", "12 rue des Lilas\n75011 Paris", "01 02 03 04 05",
                         "cabinet@example.org", "www.example.org", {}};
    f.header.patient.nom = "DURAND";
    f.header.patient.prenom = "Camille";
    f.header.patient.birth = QDate(1980, 6, 2);
    f.header.patient.taille = "168";
    f.header.patient.poids = "61";
    // A fixed day keeps the age stable: the patient was born on 2 June 1980 and the birthday has
    // not come by 14 March 2024, so the age is 43, not 44.
    f.header.today = QDate(2024, 3, 14);
    f.header.unitHeight = "cm";
    f.header.unitWeight = "Kg";
    f.slot.handle = 7;
    f.slot.type = 'S';
    f.slot.viewMode = std::uint8_t(viewMode);
    // The levels keep this order in the legend: the second one prints as "2 : 45 %".
    f.slot.iso = {70, 45, 20};
    f.view.weightLeft = "30,5";
    f.view.weightRight = "30,5";
    f.unitArea = "cm²";
    f.unitPressure = "g/cm²";
    return f;
}

// The library is passed by reference so that the test can look at the calls it recorded after the
// fill. The report name must be one that MakeReport knows.
Report filled(int viewMode, FakeReportLibrary& lib)
{
    Report r = *MakeReport("ppStatic");
    FillStatic(r, facts(viewMode), lib);
    return r;
}

QString simplified(QString text) { return text.simplified(); }

} // namespace

TEST(StaticReport, ResultsOfBothFeet)
{
    FakeReportLibrary lib;
    const Report r = filled(1, lib);
    // The surfaces print with the decimal sign of the current locale, so the expected text is
    // built from it and the test holds under a comma or a point.
    const QChar d = QLocale().decimalPoint().front();
    EXPECT_EQ(r.item("ppStaticSurfPG").text, QString("85%1%2 cm²").arg(d).arg("43"));
    // 91.875 lies exactly between two values of two decimals and prints as 91.88; the %1 takes the
    // decimal sign and the %2 the digits.
    EXPECT_EQ(r.item("ppStaticSurfPD").text, QString("91%1%2 cm²").arg(d).arg("88"));
    EXPECT_EQ(r.item("ppStaticPresMaxPG").text, "612 g/cm²");
    EXPECT_EQ(r.item("ppStaticPoidsPG").text, "30,5 Kg");
    // Halves go to the even neighbour: rounding them up would give 21 here, and 51 for the 50.5
    // below.
    EXPECT_EQ(r.item("ppStaticThrust_Top_Left").text, "20 %");  // 20.5 -> 20
    EXPECT_EQ(r.item("ppStaticDistri_Top_Left").text, "50 %");  // 49.5 -> 50
    EXPECT_EQ(r.item("ppStaticDistri_Bot_Left").text, "50 %");  // 50.5 -> 50
    EXPECT_EQ(r.item("ppStaticDistri_Top_Right").text, "0 %");  // 0.5 -> 0
    EXPECT_EQ(r.item("ppStaticThrust_Bot_Right").text, "0 %");  // 0.25
    EXPECT_EQ(r.item("ppStaticThrustPD").text, "0 %");          // 0.25 + 0.25 = 0.5 -> 0
    // Adding shares that are already rounded would give 20 + 29 = 49, so this figure shows that
    // the sum is taken first.
    EXPECT_EQ(r.item("ppStaticThrustPG").text, "50 %");         // 20.5 + 29.0 = 49.5 -> 50
    EXPECT_EQ(r.item("ppDBAdresse").text, "12 rue des Lilas 75011 Paris");
    EXPECT_EQ(r.item("ppStaticAge").text, "43 ans");
    EXPECT_EQ(r.item("ppStaticTaille").text, "168 cm");
}

TEST(StaticReport, FootThrustAddsBeforeRounding)
{
    FakeReportLibrary lib;
    // The left shares add up to exactly 100. The distribution figures are 0 because only the
    // thrust is checked here.
    lib.top[1] = {1, 49.5f, 0};
    lib.bottom[1] = {1, 50.5f, 0};
    lib.top[2] = {1, 1.5f, 0};
    lib.bottom[2] = {1, 0.0f, 0};
    const Report r = filled(0, lib);
    EXPECT_EQ(r.item("ppStaticThrustPG").text, "100 %");
    EXPECT_EQ(r.item("ppStaticThrust_Top_Left").text, "50 %"); // 49.5 -> 50
    EXPECT_EQ(r.item("ppStaticThrust_Bot_Left").text, "50 %"); // 50.5 -> 50
    EXPECT_EQ(r.item("ppStaticThrustPD").text, "2 %");         // 1.5 -> 2
}

TEST(StaticReport, ViewModeChoosesScaleOrIsoLegend)
{
    for (int mode : {1, 2, 3}) {
        // A new library for each mode, so isoSet counts the calls of a single fill.
        FakeReportLibrary lib;
        const Report r = filled(mode, lib);
        const bool scale = mode == 1, iso = mode == 2;
        // Only mode 1 has the colour scale: elsewhere its item is narrowed to nothing and keeps no
        // image. Mode 3 has neither the scale nor the iso legend.
        EXPECT_EQ(r.item("ppStaticImg_Ech").rect.width(), scale ? 679 : 0) << mode;
        EXPECT_EQ(r.item("ppStaticImg_Ech").image.isNull(), !scale) << mode;
        EXPECT_EQ(r.item("ppStaticPlus").text, scale ? "+" : "") << mode;
        EXPECT_EQ(r.item("ppStaticIsoNiv2").text, iso ? "2 : 45 %" : "") << mode;
        EXPECT_EQ(r.item("ppStaticShapeIso1").fill.isValid(), iso) << mode;
        EXPECT_EQ(lib.isoSet.size(), iso ? 1 : 0) << mode;
    }
}

TEST(StaticReport, PicturesThatDoNotComeLeaveTheirItemsEmpty)
{
    FakeReportLibrary lib;
    // The same report object is filled twice in this test, so the second fill must clear what the
    // first one put there.
    Report r = *MakeReport("ppStatic");
    StaticFacts f = facts(1);
    f.view.archVisible = true;
    f.view.archType = 2;
    f.visu3D = true;
    f.qrCode = QImage(10, 10, QImage::Format_RGB32);
    f.picture3D = QImage(12, 8, QImage::Format_RGB32);
    for (QImage& a : f.view.arch)
        a = QImage(8, 8, QImage::Format_RGB32);
    FillStatic(r, f, lib);
    EXPECT_FALSE(r.item("ppStaticFootImage").image.isNull());
    EXPECT_TRUE(r.shown(r.item("ppStaticImPied2")));
    // The arch type found is drawn 70 pixels wide and the others 60, which is how the print points
    // it out.
    EXPECT_EQ(r.item("ppStaticImPied2").rect, QRectF(335, 770, 70, 70)); // the type found
    EXPECT_EQ(r.item("ppStaticImPied0").rect.size(), QSizeF(60, 60));
    EXPECT_TRUE(r.shown(r.item("ppStaticQRCode")));
    EXPECT_TRUE(r.shown(r.item("ppImage1")));

    // The next patient's print: no drawing, no QR code, the arch panel hidden on screen.
    lib.pictures = false;
    f.qrCode = QImage();
    // The 3D view is still asked for in the second fill, so ppImage1 is hidden because its picture
    // is missing and not because of the option.
    f.picture3D = QImage();
    f.view.archVisible = false;
    FillStatic(r, f, lib);
    EXPECT_FALSE(r.shown(r.item("ppImage1")));
    EXPECT_TRUE(r.item("ppImage1").image.isNull());
    EXPECT_TRUE(r.item("ppStaticFootImage").image.isNull());
    EXPECT_TRUE(r.item("ppStaticQRCode").image.isNull());
    for (const char* n : {"ppStaticImPied0", "ppStaticImPied1", "ppStaticImPied2"})
        EXPECT_TRUE(r.item(n).image.isNull()) << n;
}

TEST(StaticReport, PdfHoldsPatientPracticeAndSurfaces)
{
    FakeReportLibrary lib;
    const Report r = filled(1, lib);
    const QString dir = QCoreApplication::applicationDirPath() + "/output";
    QDir().mkpath(dir);
    const QString pdf = dir + "/static_report.pdf"; // kept for a person to look at
    ASSERT_TRUE(WritePdf(r, pdf));
    PageImage(r, 0, 96).save(dir + "/static_report.png");

    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    p.start(tool, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = simplified(QString::fromUtf8(p.readAllStandardOutput()));
    // The wanted texts are read from the filled report, so this checks that the PDF holds what the
    // items hold. Both sides go through simplified() because the layout may pad them differently.
    for (const QString& wanted : {r.item("ppStaticPatNom").text, r.item("ppDBNom").text,
                                  r.item("ppStaticSurfPG").text, r.item("ppStaticSurfPD").text})
        EXPECT_TRUE(text.contains(simplified(wanted))) << wanted.toStdString() << "\n" << text.toStdString();
}
