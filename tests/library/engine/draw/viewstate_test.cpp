#include "library/engine/draw/viewstate.h"
#include "library/engine/recording/acqui.h"

#include <gtest/gtest.h>

#include <memory>

using namespace norv::engine;

TEST(ViewState, EachRecordingObjectHasItsOwnViewAndDropsItWhenItGoes)
{
    auto first = std::make_unique<TAcqui>();
    TAcqui second;
    ViewOf(*first).Zoom = 250;
    ViewOf(*first).PanX = 40;
    EXPECT_EQ(ViewOf(second).Zoom, 100.0f);

    // A new object (often at the freed address) must not inherit the old view.
    first.reset();
    auto third = std::make_unique<TAcqui>();
    EXPECT_EQ(ViewOf(*third).Zoom, 100.0f);
    EXPECT_EQ(ViewOf(*third).PanX, 0);

    ViewOf(second).Zoom = 300;
    ViewOf(second).ResetFraming();
    EXPECT_EQ(ViewOf(second).Zoom, 100.0f);
}
