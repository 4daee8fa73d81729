// The tools of the analysis page's own buttons and what the load dialog asks of the page, on a
// context of the test's own.
#include "appenv.h"

#include "app/core/context.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/analysetools.h"

#include <QCheckBox>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

TEST(AnalyseTools, TheLoadDialogsRequestsReachThePage)
{
    norv::test::AppEnv env;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TNotifier notifier;
    TContext ctx;
    ctx.Mesures = &m;
    ctx.Notifier = &notifier;
    TAnalysePage page(1.0);
    page.Attach(&m);
    new TAnalyseTools(page, ctx, nullptr);
    EXPECT_TRUE(page.B_Ana_But->isEnabled());

    // The preview changed switches 9 and 27: they go back to the page's boxes.
    page.cbGaitLine->setChecked(true);
    page.cbPhase->setChecked(false);
    env.library.switches.clear();
    emit notifier.switchesRestoreAsked();
    EXPECT_EQ(env.library.switches, (QList<QPair<int, int>>{{9, 1}, {27, 0}}));

    QSlider* zoom = page.fmAnalyse->tbZoom;
    zoom->setValue(zoom->maximum());
    emit notifier.loadDone();
    EXPECT_EQ(zoom->value(), zoom->minimum());

    // The walk tools are for walks, the butterfly for a loaded slot: nothing is held or repainted.
    int asked = 0;
    QObject::connect(&notifier, &TNotifier::animationHeld, [&] { ++asked; });
    QObject::connect(&notifier, &TNotifier::redrawAsked, [&] { ++asked; });
    m.Slots[1].TypeMes = 'S';
    page.B_SpacioTemp->click();
    page.B_Ana_But->click();
    EXPECT_EQ(asked, 0);
}

} // namespace
