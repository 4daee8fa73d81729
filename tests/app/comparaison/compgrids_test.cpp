// The two comparison grids: what each cell shows, the clipboard text byte for byte, the quotient
// buttons, and the prints of two and four measurements.
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/core/units.h"
#include "app/tools/compgrids/podocomp.h"
#include "app/tools/compgrids/postcomp.h"
#include "app/reports/reportrender.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QKeyEvent>
#include <QToolButton>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <vector>

using namespace norv::app;

namespace {

QString cell(const QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }

struct GridLibrary : norv::test::FakeLibrary {
    QList<QString> calls;
    std::array<std::array<float, 6>, 5> repart{}; // per slot: fore triple, rear triple
    QString PathFieldFormat() override { return "%.1f"; }
    QString SurfFormat() override { return "%.1f"; }
    QString PressureFormat() override { return "%.0f"; }
    int Result(int id, int, int, float (&v)[3]) override
    {
        v[0] = float(id);
        v[1] = 250;
        v[2] = 80.4f;
        return 1;
    }
    int ResultRepart(int id, int, int foot, float, float (&fore)[3], float (&rear)[3]) override
    {
        const auto& r = repart[size_t(id % 10)];
        for (int i = 0; i < 3; ++i) {
            fore[i] = r[size_t(i)];
            rear[i] = r[size_t(3 + i)];
        }
        calls << QString("repart %1/%2").arg(id).arg(foot);
        return 1;
    }
    int Center(int id, int foot) override
    {
        calls << QString("center %1/%2").arg(id).arg(foot);
        return 1;
    }
    int LoadData(int id) override
    {
        calls << QString("load %1").arg(id);
        return 1;
    }
};

struct Grids : ::testing::Test {
    norv::test::AppEnv env;
    GridLibrary lib;
    std::unique_ptr<norv::app::ScopedLibrary> scoped{std::make_unique<norv::app::ScopedLibrary>(lib)};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    QList<QString> delivered;
    CompGridHost host;

    Grids()
    {
        UnitSmallArea = "mm²";
        UnitLength = "mm";
        UnitSpeed = "mm/s";
        UnitPerLength = "1/mm";
        UnitArea = "cm²";
        UnitPressure = "g/cm²";
        UnitWeight = "kg";
        host.mesureTitle = [](int slot) { return QString("Titre %1").arg(slot); };
        host.deliver = [this](Report r) { delivered << r.name(); };
    }
    ~Grids() override
    {
        for (QString* u : {&UnitSmallArea, &UnitLength, &UnitSpeed, &UnitPerLength, &UnitArea, &UnitPressure,
                           &UnitWeight})
            u->clear();
    }
    void load(int slot, char kind, std::array<float, 3> surfLenSpeed = {100, 400, 8})
    {
        const auto s = size_t(slot);
        m.Slots[s].Handle = 10 + slot;
        m.Slots[s].TypeMes = kind;
        auto& r = m.Slots[s].PostResults;
        r[1] = surfLenSpeed[0];
        r[0] = surfLenSpeed[1];
        r[2] = surfLenSpeed[2];
        r[11] = 1.5f;
        r[12] = -2.25f;
        r[3] = 3;
        r[7] = 7;
        r[5] = 5;
        r[9] = 9;
        r[22] = 22;
        r[23] = 23;
        r[25] = 25;
        r[24] = 24;
        r[26] = 26;
    }
};

TEST_F(Grids, PosturologyClipboardTextOfTwoMeasurements)
{
    load(1, 'P');
    load(2, 'P', {0, 300, 6}); // no surface: no L/S, no quotient of surfaces
    TfmPostComp w(m, host);
    w.Fill();
    EXPECT_FALSE(w.P_Comp4->isVisibleTo(&w));
    EXPECT_TRUE(w.sgQuotient[0]->isVisibleTo(&w));
    EXPECT_EQ(cell(w.grille[1], 1, 4), "");
    EXPECT_EQ(cell(w.sgQuotient[0], 1, 0), "0.00");  // 2 over 1: 0 / 100
    EXPECT_EQ(cell(w.sgQuotient[0], 1, 1), "75.00"); // 300 / 400

    const QString headers = "\tSurface (mm²)\tLongueur (mm)\tX moyen (mm)\tY moyen (mm)\tL/S (1/mm)\t"
                            "Vit.Lat. (mm/s)\tVit.Ant. (mm/s)\tVar.Lat. (mm)\tVar.Ant. (mm)\tVit. moy (mm/s)\t";
    const QString expected = headers + "\n\n" +
                             "1 : Titre 1\n\t100.0\t400.0\t1.5\t-2.2\t4.0\t3.0\t7.0\t5.0\t9.0\t8.0\t\n\n" +
                             "2 : Titre 2\n\t0.0\t300.0\t1.5\t-2.2\t\t3.0\t7.0\t5.0\t9.0\t6.0\t\n\n" +
                             "Label3\n\t\t\t\t\t\t\t\t\t\t\t\n\n" + "Label4\n\t\t\t\t\t\t\t\t\t\t\t\n\n";
    EXPECT_EQ(w.ClipboardText(), expected);
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&w, &ctrlC);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

// Captions with their units are wider than the grids' standard columns: the columns widen to them.
TEST_F(Grids, EveryPosturologyCaptionAndValueFitsItsColumn)
{
    for (int s = 1; s <= 4; ++s)
        load(s, s == 1 ? 'C' : 'P');
    TfmPostComp w(m, host);
    w.Fill();
    std::vector<QTableWidget*> grids(w.grille.begin(), w.grille.end());
    grids.insert(grids.end(), w.sgQuotient.begin(), w.sgQuotient.end());
    for (const QTableWidget* g : grids) {
        const QFontMetrics fm(g->font());
        int total = 0;
        for (int c = 0; c < g->columnCount(); ++c) {
            total += g->columnWidth(c);
            for (int r = 0; r < g->rowCount(); ++r)
                EXPECT_LT(fm.horizontalAdvance(cell(g, r, c)), g->columnWidth(c))
                    << g->objectName().toStdString() << " " << cell(g, r, c).toStdString();
        }
        EXPECT_GE(g->width(), total) << g->objectName().toStdString() << ": the grid shows all its columns";
    }
}

TEST_F(Grids, CoupledFirstAndPosturologySecondEachUnderItsOwnHeaders)
{
    load(1, 'C');
    load(2, 'P');
    m.Slots[1].CondText = "Yeux ouverts\rMousse";
    m.Slots[2].CondText = "Yeux fermés";
    TfmPostComp w(m, host);
    w.Fill();
    EXPECT_EQ(w.Label[0]->text(), "1 : Titre 1 - Yeux ouverts - Mousse");
    EXPECT_EQ(w.Label[1]->text(), "2 : Titre 2 - Yeux fermés");
    // The coupled grid: standard deviations, LFS, VFY, speed variance.
    EXPECT_EQ(cell(w.grille[0], 0, 4), "E. type X (mm)");
    EXPECT_EQ(cell(w.grille[0], 0, 6), "LFS");
    EXPECT_EQ(cell(w.grille[0], 1, 4), "22.0");
    EXPECT_EQ(cell(w.grille[0], 1, 6), "25.0");
    // The posturology grid keeps the posturology captions over its own values.
    EXPECT_EQ(cell(w.grille[1], 0, 4), "L/S (1/mm)");
    EXPECT_EQ(cell(w.grille[1], 0, 6), "Vit.Ant. (mm/s)");
    EXPECT_EQ(cell(w.grille[1], 1, 4), "4.0");
    EXPECT_EQ(cell(w.grille[1], 1, 6), "7.0");
    // Its block of the clipboard carries its own header line.
    EXPECT_TRUE(w.ClipboardText().contains("2 : Titre 2 - Yeux fermés\n\tSurface (mm²)\tLongueur (mm)\tX moyen (mm)"
                                           "\tY moyen (mm)\tL/S (1/mm)\t"));
}

TEST_F(Grids, QuotientButtonsTurnAndTurnBack)
{
    for (int s = 1; s <= 4; ++s)
        load(s, 'P', {float(100 * s), float(200 * s), 1});
    TfmPostComp w(m, host);
    w.Fill();
    EXPECT_TRUE(w.P_Quotient->isVisibleTo(&w));
    EXPECT_EQ(cell(w.sgQuotient[3], 1, 0), "200.00"); // 4 over 2
    w.B_Q42->click();
    EXPECT_EQ(w.B_Q42->text(), "Quotients 2/4");
    EXPECT_EQ(cell(w.sgQuotient[3], 1, 0), "50.00");
    w.B_Q42->click();
    EXPECT_EQ(w.B_Q42->text(), "Quotients 4/2");
    EXPECT_EQ(cell(w.sgQuotient[3], 1, 0), "200.00");
}

TEST_F(Grids, PrintsOfTwoAndFourMeasurementsToPdf)
{
    for (int count : {2, 4}) {
        TMesures& model = m;
        for (int s = 1; s <= 4; ++s)
            model.Slots[size_t(s)].Handle = 0;
        for (int s = 1; s <= count; ++s)
            load(s, 'P');
        TfmPostComp post(model, host);
        post.Fill();
        const Report report = post.MakeReport();
        EXPECT_EQ(report.find("ppGrid3") != nullptr, true);
        // Grids then quotients: 2 + 1, or 4 + 4.
        EXPECT_EQ(report.find(QString("ppGrid%1").arg(count == 2 ? 3 : 8)) != nullptr, true);
        EXPECT_EQ(report.find(QString("ppGrid%1").arg(count == 2 ? 4 : 9)), nullptr);
        const QString postPdf = env.path(QString("post%1.pdf").arg(count));
        ASSERT_TRUE(WritePdf(report, postPdf));
        EXPECT_GT(QFileInfo(postPdf).size(), 1000);
        post.btPrint->click();

        TfmPodoComp podo(model, host);
        const Report podoReport = podo.MakeReport();
        EXPECT_EQ(podoReport.find("ppLine3") != nullptr, count == 4);
        EXPECT_NE(podoReport.find("ppGrid7_R2C2"), nullptr);
        EXPECT_EQ(podoReport.find("ppGrid1_R3C0") != nullptr, count == 4);
        const QString podoPdf = env.path(QString("podo%1.pdf").arg(count));
        ASSERT_TRUE(WritePdf(podoReport, podoPdf));
        EXPECT_GT(QFileInfo(podoPdf).size(), 1000);
    }
    EXPECT_EQ(delivered, (QList<QString>{"ppPostComp", "ppPostComp"}));
}

TEST_F(Grids, FootPressureRowsByKindAndClipboardOfTwoMeasurements)
{
    load(1, 'S');
    load(2, 'D');
    m.Slots[1].CurImage = m.Slots[2].CurImage = 1;
    lib.repart[1] = {12.25f, 12.5f, 40.4f, 30, 13.5f, 59.6f};
    host.examWeight = [](int) { return QString("70"); };
    TfmPodoComp w(m, host);
    ASSERT_EQ(w.gr_Global->rowCount(), 3);
    EXPECT_FALSE(w.Label[2]->isVisibleTo(&w));
    EXPECT_EQ(w.Label[0]->text(), "Titre 1 - S");
    // Shares of 12.5 and 13.5 round to even; the foot carries 70 x 26 % of the weight.
    EXPECT_EQ(cell(w.gr_HG, 1, 1), "12");
    EXPECT_EQ(cell(w.gr_BG, 1, 1), "14");
    EXPECT_EQ(cell(w.gr_G, 1, 1), "26");
    EXPECT_EQ(cell(w.gr_G, 1, 2), "   18");
    // The dynamic measurement fills only its global row.
    EXPECT_EQ(cell(w.gr_Global, 2, 0), "12.0");
    EXPECT_EQ(cell(w.gr_HG, 2, 0), "");
    EXPECT_FALSE(lib.calls.contains("repart 12/1"));

    const QString head = "1\tTitre 1 - S\t\t\n2\tTitre 2 - D\t\t\n3\tTitre 3\t\t\n4\tTitre 4\t\t\n\n\n";
    const QString global = "GLOBAL\n\tSurface (cm²)\tP.Max. (g/cm²)\tP.Moy. (g/cm²)\t\n1\t11.0\t250\t80\t\n"
                           "2\t12.0\t250\t80\t\n\n\n";
    const QString leftFront = "PIED GAUCHE AVANT\n\tSurface (cm²)\tPoussée (%)\tRépartition (%)\t\n"
                              "1\t12.2\t12\t40\t\n2\t\t\t\t\n\n\n";
    const QString text = w.ClipboardText();
    EXPECT_TRUE(text.startsWith(head + global + leftFront)) << qPrintable(text.left(400));
    EXPECT_TRUE(text.endsWith("PIED DROIT\n\tSurface (cm²)\tPoussée (%)\tPoids (kg)\t\n1\t42.2\t26\t   18\t\n"
                              "2\t\t\t\t\n\n\n"))
        << qPrintable(text.right(200));
}

TEST_F(Grids, CentringForTheComparisonLeavesTheRecordingAsStoredAndPrintRestoresSwitches)
{
    load(1, 'C');
    m.Slots[1].CurImage = 1;
    host.referential = [] { return 4; };
    host.switch24 = [] { return true; };
    host.gaitLine = [] { return true; };
    host.maxLine = [] { return false; };
    TfmPodoComp w(m, host);
    EXPECT_EQ(lib.calls, (QList<QString>{"center 11/0", "repart 11/1", "repart 11/2", "load 11"}));

    lib.switches.clear();
    host.deliver = [](Report) { throw std::runtime_error("printer gone"); };
    TfmPodoComp failing(m, host);
    EXPECT_THROW(failing.btPrintClick(), std::runtime_error);
    EXPECT_EQ(lib.switches, (QList<QPair<int, int>>{{24, 0}, {9, 0}, {12, 0}, {24, 1}, {9, 1}, {12, 0}}));
}

} // namespace
