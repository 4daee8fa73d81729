/*
 * Checks who answers a message box: the innermost ScopedAnswerer alive or, with none and no
 * screen, the first button. Answerers stack by scope, so leaving one brings back the one before.
 */
#include "platform/ui/msgbox.h"

#include <gtest/gtest.h>

namespace ui = norv::ui;

TEST(MsgBox, AnswererSeesTheBoxAndGivesTheAnswerNestedAnswerersRestore)
{
    ui::Box seen;
    ui::ScopedAnswerer outer([&](const ui::Box& b) {
        // The box is copied out so that its fields can be checked after the call returns.
        seen = b;
        return int(ui::Cancel);
    });
    EXPECT_EQ(ui::messageBox("Texte", "Titre", ui::Buttons::OkCancel, ui::Icon::Warning), ui::Cancel);
    EXPECT_EQ(seen.text, "Texte");
    EXPECT_EQ(seen.caption, "Titre");
    EXPECT_EQ(seen.buttons, ui::Buttons::OkCancel);
    {
        ui::ScopedAnswerer inner([](const ui::Box&) { return int(ui::Yes); });
        EXPECT_EQ(ui::messageBox("?", {}, ui::Buttons::YesNo), ui::Yes);
    }
    EXPECT_EQ(ui::messageBox("again"), ui::Cancel);
}

TEST(MsgBox, WithoutScreenOrAnswererTheFirstButtonAnswersAndPromptsCancel)
{
    ASSERT_FALSE(ui::hasScreen()); // offscreen test platform
    EXPECT_EQ(ui::messageBox("x", {}, ui::Buttons::YesNoCancel), ui::Yes);
    EXPECT_EQ(ui::messageBox("x", {}, ui::Buttons::RetryCancel), ui::Retry);
    QString value = "v";
    // With nobody to answer, a prompt counts as cancelled.
    EXPECT_FALSE(ui::inputQuery("c", "p", value));
    // The second function serves inputQuery and changes the caller's value through the reference.
    ui::ScopedAnswerer a([](const ui::Box&) { return int(ui::Ok); },
                         [](const QString&, const QString& prompt, QString& v) {
                             v = prompt + "!";
                             return true;
                         });
    EXPECT_TRUE(ui::inputQuery("c", "p", value));
    EXPECT_EQ(value, "p!");
}
