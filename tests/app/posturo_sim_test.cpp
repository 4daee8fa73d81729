// A posturology recording on the radio board of a seeded folder, from the kind dialog through the
// library's parameter dialog at its defaults to the analysis and graphs pages.
#include "appenv.h"
#include "simprogram.h"

#include "app/core/acqcontroller.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/seed.h"
#include "app/dialogs/typeform.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/core/units.h"
#include "app/reports/reportformat.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "norvbox.h"
#include "platform/ini/inifile.h"
#include "platform/winmsg/winmsg.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

TEST(PosturologyOnTheRadioBoard, TheDialogsDefaultsGiveTheirDurationAndRateAndTheGraphsFollowThePrint)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    // The seeded posturology settings with a shorter duration: 5 s at 40 Hz averaged by 50.
    ASSERT_NO_FATAL_FAILURE(program.Start("BXEN15", std::nullopt, [&] {
        norv::IniFile ini(env.path("NORVBOX.INI"));
        ini.writeString("POSTURO", "Duration", "5");
    }));
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TF_Data& d = *F_Data;
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
    fmNorvMain->PC_PAGEChange();

    int result = 0;
    TAcqController& run = *fmNorvMain->TS_Mesure->Commands()->Acq;
    QObject::connect(&run, &TAcqController::finished, [&](int id, quint16) { result = id; });
    // The operator picks the kind once its dialog shows, then validates the live picture.
    QTimer operatorHand;
    int step = 0;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        if (step == 0 && fmType->isVisible()) {
            fmType->B_Posturo->click();
            step = 1;
        } else if (step == 1 && page.B_Mes_Ok->isEnabled() && !fmType->isVisible()) {
            page.B_Mes_Ok->click();
            step = 2;
        }
    });
    operatorHand.start(200);
    page.B_Mes_New->click();
    const QDeadlineTimer deadline(60000);
    while (run.Running() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(run.Running());
    ASSERT_GT(result, 0) << page.TB_AcquiCaption->text().toStdString() << env.boxes.join('|').toStdString();

    // 40 Hz averaged by 50 is one image a second: five of them over the five seconds asked.
    EXPECT_EQ(d.tMes.asString("Type"), "P");
    EXPECT_EQ(d.tMes.asInteger("NbImage"), 5);
    EXPECT_EQ(d.tMes.asInteger("Frequence"), 1);
    EXPECT_EQ(d.tMes.asInteger("Duree"), 5000);
    EXPECT_EQ(NBNbImg(result), 5);

    // The analysis page's variances are the trace's standard deviations, in lengths.
    TfmAnalyse& view = *fmNorvMain->TS_Detail->fmAnalyse;
    const auto& r = fmNorvMain->Mesures->Slots[std::size_t(fmNorvMain->Mesures->CurSlot)].PostResults;
    const QString f = Library().PathFormat();
    EXPECT_EQ(view.edLatType->text(), FormatValue(f, r[5]) + ' ' + UnitLength);
    EXPECT_EQ(view.edAntType->text(), FormatValue(f, r[9]) + ' ' + UnitLength);

    // The deviation follows the print image by image; an image without a centre (the simulated
    // foot in its swing) has no point rather than one at 0.
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageGraph);
    fmNorvMain->PC_PAGEChange();
    QCoreApplication::processEvents();
    TfmGraph& graph = *fmNorvMain->TS_Graph->fmGraph;
    graph.rbImg->setChecked(true);
    graph.BuildDeviationGraph();
    QList<QPointF> expected;
    for (int i = 0; i < 5; ++i) {
        float x = 0, y = 0;
        if (NBGetCgCoord(result, i + 1, 0, &x, &y) == 1)
            expected << QPointF(i, x - graph.DevOriginX);
    }
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(graph.X.Line(1).points, expected);
    fmNorvMain->grab().save(norv::test::walkFolder() + "/posturo-deviation.png");
}

// Ten seconds at 40 Hz, chosen in the dialog or sent by a coupled program's window message: the
// run lasts its duration and stores every image of it.
TEST(PosturologyOnTheRadioBoard, ATenSecondRunEndsWithItsDurationAndStoresItWhole)
{
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "message 32563" : "dialog");
        norv::test::AppEnv env;
        norv::test::SimulatedProgram program(env);
        ASSERT_NO_FATAL_FAILURE(program.Start("BXEN15", std::nullopt, [&] {
            norv::IniFile ini(env.path("NORVBOX.INI"));
            ini.writeString("POSTURO", "Duration", "10");
            ini.writeString("POSTURO", "Freq", "40");
            ini.writeString("POSTURO", "ScanFact", "1");
        }));
        ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
        TF_Data& d = *F_Data;
        TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
        fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
        fmNorvMain->PC_PAGEChange();

        int result = 0;
        TAcqController& run = *page.Commands()->Acq;
        QObject::connect(&run, &TAcqController::finished, [&](int id, quint16) { result = id; });
        QElapsedTimer sinceValidated;
        QTimer operatorHand;
        int step = 0;
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            if (step == 0 && !remote && fmType->isVisible()) {
                fmType->B_Posturo->click();
            } else if (step == 0 && page.B_Mes_Ok->isEnabled() && !fmType->isVisible()) {
                if (remote)
                    norv::winmsg::postMessage(fmNorvMain->Handle(), 32564, 0, 0);
                else
                    page.B_Mes_Ok->click();
                sinceValidated.start();
                step = 1;
            }
        });
        operatorHand.start(100);
        if (remote)
            norv::winmsg::postMessage(fmNorvMain->Handle(), 32563, 0, 0);
        else
            page.B_Mes_New->click();
        const QDeadlineTimer deadline(60000);
        while ((step == 0 || run.Running()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(run.Running());
        ASSERT_EQ(step, 1);
        // Its whole duration recorded: never less, whatever the load; the deadline above bounds it.
        EXPECT_GE(sinceValidated.elapsed(), 10000) << "the recording, its download and its storing";
        ASSERT_GT(result, 0) << page.TB_AcquiCaption->text().toStdString() << env.boxes.join('|').toStdString();
        EXPECT_EQ(d.tMes.asString("Type"), "P");
        EXPECT_EQ(d.tMes.asInteger("NbImage"), 400);
        EXPECT_EQ(d.tMes.asInteger("Frequence"), 40);
        EXPECT_EQ(d.tMes.asInteger("Duree"), 10000);
        EXPECT_EQ(NBNbImg(result), 400);
    }
}
