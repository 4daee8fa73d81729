// Multi-step and multi-pass acquisitions from the main window on the simulated plates, through the
// real library: steps and walks recorded one after the other in their windows, chosen and stored as
// measurements that the analysis page then shows. Pictures go to build/test/walk/ for a person to
// look at.
#include "appenv.h"
#include "footprints.h"
#include "picturemenucheck.h"
#include "simprogram.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/seed.h"
#include "app/dialogs/savemulti.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/tools/multistep/curvechart.h"
#include "app/tools/multistep/multiprint.h"
#include "app/tools/multistep/multitrack.h"
#include "app/tools/multistep/savemultikv.h"
#include "app/tools/multistep/stepbox.h"
#include "app/tools/multistep/xacqdyn.h"
#include "app/tools/multistep/zoomdyn.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "norvbox.h"
#include "platform/db/table.h"
#include "platform/winmsg/winmsg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QMenu>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

using norv::test::drawn;
using norv::test::walkFolder;

// A scenario played from the event loop while the modal windows run: each stage waits for its
// condition, acts, and hands over to the next. Blocking here would sit under the window's own
// loop, so nothing waits in place.
class Script : public QObject {
public:
    struct Stage {
        const char* name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Script(std::vector<Stage> stages) : stages_(std::move(stages))
    {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    bool Done() const { return next_ >= stages_.size(); }
    QString Stuck() const { return Done() ? QString() : stages_[next_].name; }

private:
    void tick()
    {
        if (Done() || busy_)
            return;
        Stage& s = stages_[next_];
        if (!s.ready())
            return;
        ++next_;
        busy_ = true;
        s.act();
        busy_ = false;
    }
    std::vector<Stage> stages_;
    std::size_t next_ = 0;
    bool busy_ = false;
    QTimer timer_;
};

class OnTheSimulator : public ::testing::Test {
protected:
    void start(const char* plate, int variant)
    {
        ASSERT_NO_FATAL_FAILURE(program.Start(plate, variant));
        fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
        ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
        fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
        fmNorvMain->PC_PAGEChange();
        env.boxes.clear();
    }
    void TearDown() override
    {
        TfmSaveMulti::Driver = nullptr;
        program.Stop();
    }
    // New on the acquisition page with the multi-step kind; returns once its window has closed.
    void runMultiStep()
    {
        // The kind is chosen once the dialog shows.
        QTimer choose;
        QObject::connect(&choose, &QTimer::timeout, [&choose] {
            QPushButton* kind = fmType->B_DynMulti;
            if (!fmType->isVisible())
                return;
            choose.stop();
            EXPECT_TRUE(kind->isEnabled());
            kind->click();
        });
        choose.start(20);
        fmNorvMain->TS_Mesure->B_Mes_New->click();
    }
    int rowsOfType(const QString& type)
    {
        int n = 0;
        norv::db::Table& mes = F_Data->tMes;
        for (mes.first(); !mes.eof(); mes.next())
            n += mes.asString("Type") == type;
        return n;
    }

    norv::test::AppEnv env;
    norv::test::SimulatedProgram program{env};
};

} // namespace

TEST_F(OnTheSimulator, StepsAreFiledChosenAndStoredAsPairsOfDynamicMeasurements)
{
    start("BXEN15", 0);
    NBSetParamAcq(1, 1, 50); // one-second steps
    QStringList asked;
    int anotherPair = 0;
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) {
        asked << box.text;
        // The first pair stored here, the second handed to the main window.
        if (box.text == "Voulez-vous sauvegarder une autre mesure ?")
            return ++anotherPair == 1 ? int(norv::ui::Ok) : int(norv::ui::Cancel);
        return box.buttons == norv::ui::Buttons::YesNo ? int(norv::ui::Yes) : int(norv::ui::Ok);
    });
    TfmXAcqDyn* w = nullptr;
    const auto filed = [&] { return w ? w->Rows.LeftCount + w->Rows.RightCount : 0; };
    Script script({
        {"the window opens", [&] { return (w = fmXAcqDyn) != nullptr; },
         [&] {
             EXPECT_FALSE(w->btnValidate->isEnabled());
             EXPECT_FALSE(w->btnPrint->isEnabled());
             EXPECT_FALSE(w->btnMultiValidate->isEnabled());
         }},
        {"three steps", [&] { return filed() >= 3; },
         [&] {
             // The patient walks on, a foot a step: each is filed in its own foot's row.
             EXPECT_GE(w->Rows.LeftCount, 1);
             EXPECT_GE(w->Rows.RightCount, 1);
             EXPECT_LE(std::abs(w->Rows.LeftCount - w->Rows.RightCount), 1);
             // The operator may still move a step to the other row, and back.
             w->PopTypePiedPopup(w->Rows.Tag(1, 1), QPoint());
             w->PopTypePied->close();
             EXPECT_FALSE(w->itemPG->isEnabled());
             EXPECT_TRUE(w->itemPD->isEnabled());
             const int left = w->Rows.LeftCount;
             w->itemPGClick();
             EXPECT_EQ(w->Rows.LeftCount, left - 1);
             w->PopTypePiedPopup(w->Rows.Tag(2, w->Rows.RightCount), QPoint());
             w->PopTypePied->close();
             EXPECT_TRUE(w->itemPG->isEnabled());
             w->itemPGClick();
             EXPECT_EQ(w->Rows.LeftCount, left);
         }},
        {"both feet", [&] { return w->Rows.BothFeet(); },
         [&] {
             EXPECT_TRUE(w->btnValidate->isEnabled());
             EXPECT_TRUE(w->btnMultiValidate->isEnabled());
             for (int foot = 1; foot <= 2; ++foot) {
                 const int steps = w->Rows.Count(foot);
                 // Four curves a step, and the mean from two steps on.
                 EXPECT_EQ(int(w->ChartOf(foot)->Curves().size()), 4 * steps + (steps >= 2 ? 1 : 0));
                 EXPECT_NE(w->Rows.Sel(foot), -1);
             }
             w->rbPmax->click();
             EXPECT_EQ(w->CurveKind, CurvePmax);
             EXPECT_TRUE(w->ChartOf(1)->Curves()[2].visible);
             EXPECT_FALSE(w->ChartOf(1)->Curves()[0].visible);
             // The pair report holds both chosen steps and both charts.
             const Report report = StepSelectionReport(*w);
             for (const char* item : {"ppLeft", "ppRight", "ppChartPG", "ppChartPD"})
                 EXPECT_FALSE(report.item(item).image.isNull()) << item;
             w->NoteMemo()->setPlainText("deux paires");
             w->grab().save(walkFolder() + "/multistep-window.png");
             // The enlarged step copies and saves its drawing.
             TfmZoomDyn zoom(w);
             zoom.Id = w->Rows.Id(w->Rows.Sel(1));
             zoom.Mode = 1;
             zoom.show();
             QCoreApplication::processEvents();
             norv::test::ExpectPictureMenu(*zoom.PopPaintBox, zoom.pbDessin1, walkFolder() + "/multistep-zoom.jpg");
         }},
        {"the pair chooser opens", [] { return true; },
         [&] {
             // Every step is drawn in its box.
             for (int foot = 1; foot <= 2; ++foot)
                 EXPECT_TRUE(drawn(w->BoxOf(w->Rows.Tag(foot, 1))->Picture())) << foot;
             w->btnMultiValidateClick();
         }},
        {"pairs chosen", [&] { return QApplication::activeModalWidget() &&
                                      QApplication::activeModalWidget()->objectName() == "fmSaveMultiKV"; },
         [&] {
             auto* kv = static_cast<TfmSaveMultiKV*>(QApplication::activeModalWidget());
             const int n = w->StepsPerFoot;
             for (int k = 1; k <= 2 * n; ++k)
                 EXPECT_EQ(kv->Box(k)->isEnabled(), w->Rows.Id(k) != 0) << k;
             // One box only: refused.
             kv->Box(1)->setChecked(true);
             kv->btnValidate->click();
             EXPECT_EQ(asked.last(), "Il faut sélectionner 2 pieds");
             // The first left and right steps: stored here, and the boxes show it.
             kv->Box(n + 1)->setChecked(true);
             kv->btnValidate->click();
             EXPECT_EQ(anotherPair, 1);
             EXPECT_EQ(rowsOfType("D"), 1);
             EXPECT_EQ(kv->Box(1)->checkState(), Qt::PartiallyChecked);
             EXPECT_EQ(kv->Box(n + 1)->checkState(), Qt::PartiallyChecked);
             // The next pair counts only the boxes ticked now, a used one ticked again included.
             const int third = w->Rows.Id(2) != 0 ? 2 : n + 2;
             kv->Box(third)->setChecked(true);
             kv->Box(third == 2 ? n + 1 : 1)->setChecked(true);
             kv->btnValidate->click();
             EXPECT_EQ(anotherPair, 2);
         }},
    });
    runMultiStep();
    ASSERT_TRUE(script.Done()) << "stuck at: " << script.Stuck().toStdString() << "\n"
                               << asked.join("\n").toStdString();
    EXPECT_EQ(fmXAcqDyn, nullptr);
    EXPECT_EQ(rowsOfType("D"), 2) << asked.join("\n").toStdString();
    // The pair handed over is the one the analysis page shows, with the window's note.
    TF_Data& d = *F_Data;
    EXPECT_EQ(fmNorvMain->PC_PAGE->ActivePageIndex(), TfmNorvMain::PageDetail);
    EXPECT_EQ(d.tMes.asString("Type"), "D");
    EXPECT_EQ(d.tMes.asString("Note"), "deux paires");
    EXPECT_EQ(fmNorvMain->Mesures->Slots[1].Handle, d.tMes.asInteger("FK_Dat"));
    EXPECT_EQ(fmNorvMain->Mesures->Slots[1].TypeMes, 'D');
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawn(fmNorvMain->Mesures->AnaBox->grab().toImage()));
    fmNorvMain->grab().save(walkFolder() + "/multistep-analysis.png");
    // Each stored pair holds a left step as the left foot and a right one as the right foot, both
    // upright: a step filed in the wrong row would show its big toe on the outer side.
    norv::db::Table& mes = d.tMes;
    for (mes.first(); !mes.eof(); mes.next()) {
        SCOPED_TRACE(mes.asInteger("FK_Dat"));
        const std::array<norv::test::Print, 2> feet = norv::test::StoredFeet(mes.asInteger("FK_Dat"));
        ASSERT_FALSE(feet[0].max.empty());
        for (int foot = 0; foot < 2; ++foot) {
            EXPECT_GT(feet[foot].heelRow, feet[foot].toeRow) << "upright, foot " << foot + 1;
            EXPECT_EQ(feet[foot].hallux, foot == 0 ? 1 : -1) << "foot " << foot + 1;
        }
    }
}

TEST_F(OnTheSimulator, PassesOnTheWalkwayAreFiledAndTheKeptOnesStoredAsWalkwayMeasurements)
{
    start("LUMBRA", 2);
    NBSetParamAcq(5, 2, 100); // two-second walks
    QStringList asked;
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) {
        asked << box.text;
        return box.buttons == norv::ui::Buttons::YesNo ? int(norv::ui::Yes) : int(norv::ui::Ok);
    });
    TfmSaveMulti::Driver = [](TfmSaveMulti& s) {
        // Three passes were filed: three boxes offered, the chosen one ticked.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.CheckBox[std::size_t(i)]->isEnabled(), i < 3) << i;
        s.btnSaveAll->click();
    };
    TfmMultitrack* w = nullptr;
    Script script({
        {"the window opens", [&] { return (w = fmMultitrack) != nullptr; },
         [&] {
             // No pass yet: Ok refuses.
             w->btnValidateClick();
             EXPECT_EQ(asked.value(asked.size() - 1), "Il faut au moins un passage");
             EXPECT_FALSE(w->Stopped);
         }},
        {"three passes", [&] { return w->Passes.Count() >= 3; },
         [&] {
             // Two curves a pass and the three means.
             EXPECT_EQ(int(w->Chart->Curves().size()), 2 * 3 + 3);
             EXPECT_FALSE(w->Chart->Curves().back().visible) << "the sum is not shown";
             w->rgParamItems[1]->click();
             EXPECT_EQ(w->CurveKind, 1);
             const Report report = ChosenPassReport(*w);
             EXPECT_FALSE(report.item("ppGraph").image.isNull());
             // A pass is not a stored walk yet: no step results, parameters or phases.
             EXPECT_FALSE(report.shown(report.item("ppSpacio0")));
             EXPECT_FALSE(report.shown(report.item("ppSurface1")));
             EXPECT_FALSE(report.shown(report.item("ppBargraph")));
             w->ed_Note->setPlainText("trois passages");
             w->grab().save(walkFolder() + "/multitrack-window.png");
             w->btnValidateClick();
         }},
    });
    runMultiStep();
    ASSERT_TRUE(script.Done()) << "stuck at: " << script.Stuck().toStdString() << "\n"
                               << asked.join("\n").toStdString();
    EXPECT_EQ(fmMultitrack, nullptr);
    // Passes 1 and 2 stored by the window, pass 3 by the main window, last.
    EXPECT_EQ(rowsOfType("T"), 3) << asked.join("\n").toStdString();
    TF_Data& d = *F_Data;
    EXPECT_EQ(d.tMes.asString("Type"), "T");
    EXPECT_EQ(d.tMes.asString("Note"), "trois passages");
    EXPECT_EQ(fmNorvMain->PC_PAGE->ActivePageIndex(), TfmNorvMain::PageDetail);
    EXPECT_EQ(fmNorvMain->Mesures->Slots[1].TypeMes, 'T');
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawn(fmNorvMain->Mesures->AnaBox->grab().toImage()));
    fmNorvMain->grab().save(walkFolder() + "/multitrack-analysis.png");
}

TEST_F(OnTheSimulator, TheRemoteValidateStoresTheChosenPassAndClosesSoNothingIsStoredTwice)
{
    start("LUMBRA", 2);
    NBSetParamAcq(5, 2, 100);
    QStringList asked;
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) {
        asked << box.text;
        return int(norv::ui::Ok);
    });
    TfmMultitrack* w = nullptr;
    std::intptr_t answer = -1;
    Script script({
        {"two passes", [&] { return (w = fmMultitrack) && w->Passes.Count() >= 2; },
         [&] {
             w->PB0Click(1);
             // Under the modal window the remote validate still reaches it.
             answer = norv::winmsg::sendMessage(fmNorvMain->Handle(), 32564, 0, 0);
         }},
    });
    runMultiStep();
    ASSERT_TRUE(script.Done()) << script.Stuck().toStdString();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(fmMultitrack, nullptr);
    // The question to leave was asked (the run was not started remotely) and answered yes.
    EXPECT_TRUE(asked.contains("Voulez-vous quitter ?")) << asked.join("|").toStdString();
    EXPECT_EQ(rowsOfType("T"), 1);
}
