// The analysis page's measuring tool on a dynamic measurement recorded by the library: it opens over
// the drawing of one foot and places its marks from the drawing's clicks; the next foot change keeps
// the picture with its marks among the examination's documents and clears the marks, and any later
// foot change clears them again without a picture.
#include "recordedfixture.h"

#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "library/engine/mesure/mesureform.h"
#include "platform/db/query.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

using namespace norv::app;
using norv::test::Recorded;

namespace {
void send(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                      ? Qt::NoButton
                                      : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void click(QWidget* w, QPoint at)
{
    send(w, QEvent::MouseButtonPress, at);
    send(w, QEvent::MouseButtonRelease, at);
}
} // namespace

TEST_F(Recorded, MeasuresAreKeptAsAPictureAtTheFootChangeAndClearedEveryTime)
{
    start();
    open(record("D"));
    AttachedDir = env.path("DOCS/");
    QDir().mkpath(AttachedDir);
    TAnalysePage* ana = fmNorvMain->TS_Detail;
    EXPECT_FALSE(ana->sbtMesure->isEnabled()) << "nothing to measure on both feet at once";
    ana->B_LeftFoot->click();
    ASSERT_TRUE(ana->sbtMesure->isEnabled());
    TPaintBox* drawing = ana->fmAnalyse->pbDessin2;
    drawing->repaint();

    ana->sbtMesure->click();
    ASSERT_TRUE(norv::engine::gToolMes);
    norv::engine::TfmToolMes& tool = *norv::engine::gToolMes;
    EXPECT_TRUE(tool.isVisible());
    EXPECT_TRUE(fmNorvMain->TS_Detail->Commands()->ImageSavePending);
    const QPoint inside(drawing->width() / 3, drawing->height() / 3);
    send(drawing, QEvent::MouseMove, inside);
    EXPECT_FALSE(ana->fmAnalyse->edVal->text().isEmpty()) << "the pressure under the cursor";
    const auto measure = [&] {
        tool.btnLength->click();
        click(drawing, inside);
        click(drawing, inside * 2);
    };
    measure();
    ASSERT_EQ(tool.Tool.Marks.Count(), 1);

    // The foot change keeps the picture of the measured foot once, and clears the marks.
    const QString picture = F_Data->tMes.asString("PK_Mes") + "L.bmp";
    ana->B_RightFoot->click();
    EXPECT_EQ(QImage(AttachedDir + picture).size(), QSize(1000, 1000));
    norv::db::Query rows(F_Data->DB, "select count(*) from Docs where NOM = ?");
    rows.setParams({picture});
    ASSERT_TRUE(rows.open());
    EXPECT_EQ(rows.value(0).toInt(), 1);
    EXPECT_FALSE(fmNorvMain->TS_Detail->Commands()->ImageSavePending);
    EXPECT_EQ(tool.Tool.Marks.Count(), 0);

    // Marks placed without opening the tool again go at the next change, with no picture.
    drawing->repaint();
    measure();
    ASSERT_EQ(tool.Tool.Marks.Count(), 1);
    ana->B_LeftFoot->click();
    EXPECT_EQ(tool.Tool.Marks.Count(), 0);
    EXPECT_FALSE(QFile::exists(AttachedDir + F_Data->tMes.asString("PK_Mes") + "R.bmp"));
}
