// The iso-level edits: typed values clamped to 0-100 and to their neighbours, the reset from
// several starts, and the window writing every slot and the defaults only after a change.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/pages/analyse/iso.h"
#include "platform/ini/inifile.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {
// Each text starts as its level written in figures, so a refused edit can be checked against a
// known shown value.
IsoLevels levels(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    IsoLevels l;
    l.level = {a, b, c};
    for (size_t i = 0; i < 3; ++i)
        l.text[i] = QString::number(l.level[i]);
    return l;
}
} // namespace

TEST(IsoLevels, TypedValues)
{
    // The levels run downward, and a typed value is held to 0-100 and between its neighbours: -5
    // typed over 75 ends at 50, the second level, and 90 typed over 50 ends at 75, the first.
    // Empty text, or text that is no number, is refused and leaves the levels and the shown text
    // as they were.
    const struct {
        std::array<std::uint8_t, 3> from;
        int edit;
        QString typed;
        bool taken;
        std::array<std::uint8_t, 3> to;
        QString shown;
    } cases[] = {
        {{75, 50, 0}, 0, "40", true, {50, 50, 0}, "50"},
        {{75, 50, 0}, 0, "300", true, {100, 50, 0}, "100"},
        {{75, 50, 0}, 0, "-5", true, {50, 50, 0}, "50"},
        {{75, 50, 0}, 1, "90", true, {75, 75, 0}, "75"},
        {{75, 50, 10}, 1, "0", true, {75, 10, 10}, "10"},
        {{75, 50, 0}, 2, "60", true, {75, 50, 50}, "50"},
        {{75, 50, 0}, 2, "20", true, {75, 50, 20}, "20"},
        {{75, 50, 0}, 1, "abc", false, {75, 50, 0}, "50"},
        {{75, 50, 0}, 1, "", false, {75, 50, 0}, "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        IsoLevels l = levels(c.from[0], c.from[1], c.from[2]);
        EXPECT_EQ(ApplyIsoEdit(l, c.edit, c.typed), c.taken);
        EXPECT_EQ(l.level, c.to);
        EXPECT_EQ(l.text[size_t(c.edit)], c.shown);
    }
}

TEST(IsoLevels, ResetTypesTheDefaultsInOrder)
{
    // The expected values are those of typing 75, 50 and 0 one after the other, each clamped to
    // the levels standing at that moment. From 90, 80, 0 the 75 meets a second level still at 80
    // and becomes 80; then 50 fits between 80 and 0. A reset can thus end off the defaults.
    const struct {
        std::array<std::uint8_t, 3> from, to;
    } cases[] = {{{90, 80, 0}, {80, 50, 0}}, {{60, 40, 10}, {75, 50, 0}}, {{75, 50, 0}, {75, 50, 0}}};
    for (const auto& c : cases) {
        IsoLevels l = levels(c.from[0], c.from[1], c.from[2]);
        ResetIsoLevels(l);
        EXPECT_EQ(l.level, c.to);
    }
}

TEST(IsoWindow, WritesEverySlotAndTheDefaultsOnlyAfterAChange)
{
    norv::test::AppEnv env;
    env.write("norvbox.ini", "[IsoPression]\nPC1=75\nPC2=50\nPC3=0\n");
    const QString oldDir = AppDir;
    AppDir = env.dir();
    IsoPc1 = 75, IsoPc2 = 50, IsoPc3 = 0; // the defaults read at start
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Slots 3 and 4 get no handle or type here, yet the loop below expects the new levels in them
    // too.
    m.Slots[1].Handle = m.Slots[2].Handle = 7;
    m.Slots[1].TypeMes = m.Slots[2].TypeMes = 'D';
    TF_Iso iso;
    iso.Attach(&m);
    iso.show();
    iso.close();
    EXPECT_EQ(norv::IniFile(LibrarySettingsPath()).readString("IsoPression", "PC2"), "50") << "no change, nothing written";

    iso.show();
    iso.eIso[1]->setText("30");
    iso.eIso[0]->setText("300");
    EXPECT_EQ(iso.eIso[0]->text(), "100");
    for (int slot : {1, 2, 3, 4}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(m.Slots[size_t(slot)].IsoLevel1, 100);
        EXPECT_EQ(m.Slots[size_t(slot)].IsoLevel2, 30);
    }
    iso.close();
    const norv::IniFile ini(LibrarySettingsPath());
    EXPECT_EQ(ini.readString("IsoPression", "PC1"), "100");
    EXPECT_EQ(ini.readString("IsoPression", "PC2"), "30");

    iso.show();
    EXPECT_EQ(iso.eIso[0]->text(), "100") << "a showing takes the current slot's levels";
    // From 100, 30, 0 no default meets a neighbour: 75 fits between 100 and 30, then 50 between 75
    // and 0, so this reset lands exactly on the defaults.
    iso.btnDefault->click();
    EXPECT_EQ(m.Slots[1].IsoLevel1, 75);
    EXPECT_EQ(m.Slots[1].IsoLevel2, 50);
    EXPECT_EQ(m.Slots[1].IsoLevel3, 0);
    // AppDir is global and outlives the test. The checks above are EXPECTs, which carry on after a
    // failure, so this line is still reached.
    AppDir = oldDir;
}

// The zones are drawn with the colours the window's chips and the printed legend show.
TEST(IsoWindow, ItsChipsTheDrawingAndThePrintShareTheZoneColours)
{
    norv::test::AppEnv env;
    env.initDefine();
    const auto screen = IsoColours(false);
    EXPECT_EQ(screen, IsoColours(true));
    EXPECT_EQ(screen, (std::array<QColor, 3>{QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)}));
    TF_Iso iso;
    for (int i = 0; i < 3; ++i) {
        const auto* chip = iso.findChild<QLabel*>(QString("Shape%1").arg(i + 1));
        ASSERT_TRUE(chip);
        // QColor::name() gives the form #ff0000, so the style sheet must spell its colour that
        // way.
        EXPECT_TRUE(chip->styleSheet().contains(screen[size_t(i)].name()));
    }
}
