// The load command shared by the pages, on a context of the test's own. The dialog's choices are
// driven through the whole program in loaddialog_test.cpp.
#include "appenv.h"

#include "app/core/context.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/pages/loadcommand.h"

#include <gtest/gtest.h>

using namespace norv::app;

namespace {

TEST(LoadCommand, AnyPageButtonStopsTheAnimationAndNothingMoreWithoutADialog)
{
    norv::test::AppEnv env;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TNotifier notifier;
    TContext ctx;
    ctx.Mesures = &m;
    ctx.Notifier = &notifier;
    TLoadCommand command(ctx);
    QStringList asked;
    QObject::connect(&notifier, &TNotifier::animationAsked, [&](bool on) { asked << (on ? "play" : "stop"); });
    QObject::connect(&notifier, &TNotifier::showPage, [&](int page) { asked << QString("page %1").arg(page); });
    QObject::connect(&notifier, &TNotifier::loadCurrentMesureAsked, [&](int count) { asked << QString("load %1").arg(count); });
    QObject::connect(&notifier, &TNotifier::mesureLeaving, [&] { asked << "leave"; });

    emit notifier.loadAsked();
    EXPECT_EQ(asked, QStringList{"stop"});

    // Without a data module the row located is no coupled one: the first slot's load only.
    asked.clear();
    m.Pending[1].Mes = 7;
    command.LoadLocatedMesure();
    EXPECT_EQ(asked, QStringList{"load 1"});
    EXPECT_EQ(m.Pending[1].Mes, 7);
}

} // namespace
