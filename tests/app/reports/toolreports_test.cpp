// The reports of the tool windows: the live balance's bars and figures, and the 3D view's results,
// covered for a walkway. One PDF of each goes to the test output for a person to look at.
#include "app/reports/balancereport.h"
#include "app/reports/report3d.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// A "walk" folder beside the folder of the test program. It is created with its missing parents,
// and a folder that already exists is no error.
QString outputFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../walk";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

HeaderFacts header()
{
    HeaderFacts h;
    h.practice.name = "Cabinet Podologique du Parc";
    h.patient.nom = "DURAND";
    h.patient.prenom = "Camille";
    h.today = QDate(2024, 3, 14);
    h.footer = "Pashtuvelmor Software";
    return h;
}

QImage filledImage(QSize size, Qt::GlobalColor colour)
{
    // A new QImage has undefined pixels until it is filled.
    QImage i(size, QImage::Format_RGB32);
    i.fill(colour);
    return i;
}

// Overrides only what these tests need from the library; the rest keeps the behaviour of the base
// class. The views asked of the colour scale are kept in order, so a test can check both which
// view was used and how often.
struct ResultsLibrary : ReportLibrary {
    QList<int> scaleViews;
    bool Result(int id, int, int part, NBResultRec& r) override
    {
        // The record is written whatever the id, and only the return value depends on it. Part 1
        // is the left foot.
        r = part == 1 ? NBResultRec{85.4321f, 612.0f, 201.5f} : NBResultRec{91.875f, 598.0f, 188.25f};
        return id > 0;
    }
    QString SurfFormat() override { return "%3.2f"; }
    QString PressureFormat() override { return "%5.0f"; }
    QImage ColourScale(QSize size, int view) override
    {
        scaleViews << view;
        return filledImage(size, Qt::red);
    }
};

} // namespace

TEST(BalanceReport, FiguresFromTheGridsAndBarsFromTheLastShares)
{
    BalanceFacts f;
    f.header = header();
    f.maxG = "62";
    f.moyG = "48";
    f.minG = "30";
    f.maxD = "70";
    f.moyD = "52";
    f.minD = "38";
    f.colourG = Qt::red;
    f.colourD = Qt::blue;
    f.chart = filledImage({400, 300}, Qt::white);

    // The inside items cover the empty part of each bar, so their height is the frame's height
    // times (100 - share) / 100: a share of 30 gives 300 x 0.7 = 210. Fewer than two points count
    // as no recording, and the cover then fills the frame whatever the last shares are.
    const struct {
        int points, lastG, lastD;
        double insideG, insideD; // of a 300 high frame
    } cases[] = {
        {0, 30, 70, 300, 300}, // nothing recorded yet: both bars empty
        {1, 30, 70, 300, 300},
        {2, 30, 70, 210, 90},  // 30 % shows as 70 % of the frame left empty
        {5, 100, 0, 0, 300},
        {5, 50, 50, 150, 150},
    };
    for (const auto& c : cases) {
        f.points = c.points;
        f.lastG = c.lastG;
        f.lastD = c.lastD;
        Report r = *MakeReport("ppBalance");
        FillBalance(r, f);
        const QRectF frameG = r.item("ppShapeG").rect;
        // The expected heights are worked out for a 300 high frame, so another layout stops the
        // test here.
        ASSERT_EQ(frameG.height(), 300);
        EXPECT_EQ(r.item("ppInsideG").rect.height(), c.insideG) << c.points << ' ' << c.lastG;
        EXPECT_EQ(r.item("ppInsideD").rect.height(), c.insideD) << c.points << ' ' << c.lastD;
        // The cover hangs from the top of the frame, so the coloured frame shows from the bottom
        // up as the share grows.
        EXPECT_EQ(r.item("ppInsideG").rect.top(), frameG.top());
    }

    // The facts still hold the last case of the table, five points with equal shares. The texts
    // are the grid's figures and do not depend on those shares.
    Report r = *MakeReport("ppBalance");
    FillBalance(r, f);
    EXPECT_EQ(r.item("ppMaxG").text, "62");
    EXPECT_EQ(r.item("ppMoyG").text, "48");
    EXPECT_EQ(r.item("ppMinG").text, "30");
    EXPECT_EQ(r.item("ppMinD").text, "38");
    EXPECT_EQ(r.item("ppShapeG").fill, QColor(Qt::red));
    EXPECT_EQ(r.item("ppShapeD").fill, QColor(Qt::blue));
    EXPECT_FALSE(r.item("ppBalanceImg").image.isNull());
    EXPECT_EQ(r.item("ppBalanceFooter").text, "Pashtuvelmor Software");
    const QString pdf = outputFolder() + "/balance_report.pdf";
    ASSERT_TRUE(WritePdf(r, pdf));
    // A size limit is enough to rule out an empty or barely started file.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST(Report3D, ResultsOfBothFeetOrCoveredForAWalkway)
{
    Report3DFacts f;
    f.header = header();
    f.id = 4;
    f.image = 12;
    f.unitArea = "cm²";
    f.unitPressure = "kPa";
    f.picture = filledImage({600, 600}, Qt::darkGreen);
    const QChar d = QLocale().decimalPoint().front();

    ResultsLibrary lib;
    Report r = *MakeReport("pp3D");
    Fill3D(r, f, lib);
    EXPECT_EQ(r.item("pp3DSurfPG").text, QString("85%1%2 cm²").arg(d).arg("43"));
    EXPECT_EQ(r.item("pp3DPresMaxPD").text, "598 kPa");
    EXPECT_EQ(r.item("pp3DPresMoyPD").text, "188 kPa");
    EXPECT_FALSE(r.shown(r.item("pp3DShape3")));
    EXPECT_EQ(r.item("pp3DPlus").text, "+");
    EXPECT_EQ(r.item("pp3DMoins").text, "-");
    EXPECT_EQ(r.item("pp3DImg_Ech").rect.width(), 679);
    // One entry means that one fill asks for the scale once, so this must be read before the
    // walkway report below uses the same library.
    EXPECT_EQ(lib.scaleViews, QList<int>{1}) << "the scale is the pressure map's";
    EXPECT_FALSE(r.item("pp3DFootImage").image.isNull());
    const QString pdf = outputFolder() + "/3d_report.pdf";
    ASSERT_TRUE(WritePdf(r, pdf));

    // The id stays valid and the library would still give results, so the empty texts below come
    // from the walkway flag alone.
    f.walkway = true;
    f.picture = {};
    Report walk = *MakeReport("pp3D");
    Fill3D(walk, f, lib);
    EXPECT_TRUE(walk.shown(walk.item("pp3DShape3")));
    EXPECT_EQ(walk.item("pp3DSurfPG").text, "");
    EXPECT_EQ(walk.item("pp3DPresMoyPD").text, "");
    EXPECT_EQ(walk.item("pp3DPlus").text, "+") << "the chart and scale still print";
    EXPECT_TRUE(walk.item("pp3DFootImage").image.isNull()) << "no picture: the item stays empty";
}
