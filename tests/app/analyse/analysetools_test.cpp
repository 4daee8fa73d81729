// The tools of the analysis page's own buttons and what the load dialog asks of the page, on a
// context of the test's own.
#include "appenv.h"

#include "app/core/context.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/analysetools.h"

#include <QCheckBox>
#include <QLabel>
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

// The page's two filter buttons: one at a time or none, on every coupled capture; a capture loaded
// while one is down is filtered too; the calculation sheet's filter moves the buttons.
TEST(AnalyseTools, TheFilterButtonsFilterTheCoupledCapturesOneAtATime)
{
    struct FilterLibrary : norv::test::FakeLibrary {
        QList<int> kinds;
        void SetFilterPost(const std::int32_t*, int kind) override { kinds << kind; }
    } lib;
    norv::test::AppEnv env;
    const ScopedLibrary scoped(lib);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TNotifier notifier;
    TContext ctx;
    ctx.Mesures = &m;
    ctx.Notifier = &notifier;
    TAnalysePage page(1.0);
    page.Attach(&m);
    page.fmAnaDravo->SetModel(&m);
    auto* tools = new TAnalyseTools(page, ctx, nullptr);
    int told = -1;
    tools->FilterChanged = [&told](int kind) { told = kind; };
    page.B_Ana_Filtre1->setEnabled(true);
    page.B_Ana_Filtre2->setEnabled(true);

    const struct {
        QToolButton* pressed;
        int kind;
    } steps[] = {{page.B_Ana_Filtre1, 1}, {page.B_Ana_Filtre2, 2}, {page.B_Ana_Filtre2, 0}};
    for (const auto& step : steps) {
        step.pressed->click();
        ASSERT_FALSE(lib.kinds.isEmpty());
        EXPECT_EQ(lib.kinds.last(), step.kind);
        EXPECT_EQ(tools->PostFilter(), step.kind);
        EXPECT_EQ(told, step.kind);
        EXPECT_EQ(page.B_Ana_Filtre1->isChecked(), step.kind == 1);
        EXPECT_EQ(page.B_Ana_Filtre2->isChecked(), step.kind == 2);
    }
    EXPECT_EQ(page.fmAnaDravo->lParamAnalyse->text(), "Paramètres");

    tools->SetPostFilter(1); // as the calculation sheet does
    EXPECT_TRUE(page.B_Ana_Filtre1->isChecked());
    lib.kinds.clear();
    emit notifier.mesureLoaded('D');
    EXPECT_TRUE(lib.kinds.isEmpty()) << "only coupled captures are filtered";
    emit notifier.mesureLoaded('C');
    EXPECT_EQ(lib.kinds, QList<int>{1});
    EXPECT_EQ(page.fmAnaDravo->lParamAnalyse->text(), "Paramètres - PB");
}

} // namespace
