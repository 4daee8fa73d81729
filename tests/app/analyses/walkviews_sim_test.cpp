// The spatio-temporal table and the butterfly over walks recorded through the library on the
// simulated walkway and stored: a walk of two steps and one of four.
#include "simlibrary.h"

#include "app/core/mesures.h"
#include "app/tools/walk/butterfly.h"
#include "app/tools/walk/spaciotemp.h"
#include "app/reports/butterflyreport.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/stringgrid.h"
#include "sim/walkwaysim.h"

#include <QToolButton>
#include <iostream>

using namespace norv::app;

namespace {

class SimulatedWalks : public norv::test::SimulatedWalkway {
protected:
    // A stored walk of `seconds` at 100 Hz in slot 1 of the model.
    int record(int seconds, TMesures& m, int& steps)
    {
        NBSetParamAcq(5, seconds, 100);
        std::uint16_t video = 0;
        const int id = NBCreate(1, 70.0f, &video, 1, 0);
        EXPECT_GT(id, 0) << env.boxes.join('|').toStdString();
        m.Slots[1].Handle = id;
        m.Slots[1].TypeMes = 'T';
        m.Slots[1].NbImages = NBNbImg(id);
        m.Slots[1].PatName = "LEROY";
        m.CurSlot = 1;
        std::uint8_t first = 0;
        std::int32_t count = 0;
        NBGetSummaryLUCalculation(id, &first, &count);
        steps = count;
        return id;
    }
};

// The table's value rows, left and right.
QStringList values(const TStringGrid& g)
{
    QStringList v;
    for (int r : {1, 2, 3, 4, 5, 6, 8, 9, 10})
        v << g.Cell(1, r) + "|" + g.Cell(2, r);
    return v;
}

} // namespace

TEST_F(SimulatedWalks, TheTableShowsTheWalksGaitParameters)
{
    const ScopedLibrary scoped(real);
    for (int seconds : {1, 2}) {
        SCOPED_TRACE(seconds);
        TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        int steps = 0;
        const int id = record(seconds, m, steps);
        EXPECT_GE(steps, 2);
        TfmSpacioTemp t(m);
        t.ShowModal(-1);
        const QStringList v = values(*t.sg[1]);
        EXPECT_FALSE(v[0].startsWith("|")) << v.join(" / ").toStdString(); // the step duration, left
        // The walk lands a step every 55 images (550 ms) and 22 columns further along.
        std::vector<std::int32_t> cells;
        ASSERT_GE(real.ResultLUCells(id, -3, 0, cells), 0);
        ASSERT_EQ(cells.size(), 18u);
        EXPECT_EQ(t.sg[1]->Cell(0, 1), " Durée du Pas (ms)");
        EXPECT_EQ(t.sg[1]->Cell(1, 7), "");
        EXPECT_EQ(t.sg[1]->rowCount(), 19);
        t.grab().save(QDir(out).filePath(QString("spaciotemp_%1s.png").arg(seconds)));
        NBDelete(id);
    }
}

TEST_F(SimulatedWalks, TheButterflyFollowsTheStepsOfAStoredWalk)
{
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int steps = 0;
    record(2, m, steps);
    TfmButterfly b(m, true);
    EXPECT_TRUE(b.Walkway);
    EXPECT_EQ(b.ImageCount, m.Slots[1].NbImages);
    ASSERT_EQ(int(b.States.size()), b.ImageCount);
    ASSERT_GE(b.StepStarts.size(), 2u);
    EXPECT_TRUE(b.B_Ana_Last_Img->isHidden()); // a walk has no global image
    // In the first double support both feet show, the first step on the left foot.
    const int during = (b.StepStarts[1] + b.StepEnds[0]) / 2;
    EXPECT_EQ(b.States[std::size_t(during)], (TStepState{0, 1, true, true}));
    b.setWindowState(Qt::WindowNoState);
    b.resize(900, 600);
    b.show();
    QCoreApplication::processEvents();
    b.CurrentImage = during + 1;
    const QImage picture = b.pbDessinBut->grab().toImage();
    picture.save(QDir(out).filePath("butterfly_walk.png"));
    int lit = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            lit += picture.pixelColor(x, y) != QColor(Qt::black);
    EXPECT_GT(lit, 0);

    // The report prints the drawing as the window shows it, on A4 and without a colour scale.
    HeaderFacts header;
    header.practice.name = "Cabinet du Parc";
    Report r = *MakeReport("ppButterfly");
    PrepareButterflyReport(r, header, b.Drawing());
    EXPECT_EQ(r.item("ppDyn1FootImage").image, picture);
    EXPECT_EQ(r.item("ppDynPlus").text, "");
    EXPECT_EQ(r.item("ppDynMoins").text, "");
    EXPECT_EQ(r.item("ppDBNom").text, "Cabinet du Parc");
    EXPECT_EQ(r.paper().size.id(), QPageSize::A4);
    EXPECT_TRUE(norv::test::drawn(PageImage(r, 0, 96).copy(QRect(24, 174, 745, 745))));
    ASSERT_TRUE(WritePdf(r, QDir(out).filePath("butterfly_report.pdf")));

    b.CurrentImage = b.ImageCount;
    b.B_Ana_Img_SuivClick();
    EXPECT_EQ(b.CurrentImage, 1);
}
