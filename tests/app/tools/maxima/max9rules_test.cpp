// The ten-zone window's rules: the results file's figures read as curves (the right foot after the
// left's, fields that are not numbers, negatives), and the mobile points read, hovered, dragged and
// written back without moving on a save and reload.
#include "app/tools/maxima/max9rules.h"
#include "platform/ini/inifile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::IniFile;

namespace {

std::vector<std::optional<int>> raw(const QString& text)
{
    const TMax9Raw r = ParseZoneValues(text);
    return {r.begin(), r.end()};
}

TEST(Max9Rules, ZoneFieldsReadAsTheWindowReadsThem)
{
    using V = std::vector<std::optional<int>>;
    const std::optional<int> none;
    struct Case {
        const char* text;
        V expected;
    } cases[] = {
        {"0,1,2,3,4,5,6,7,8,9,", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // Not a number reads 1; a negative stays as it is (the curve leaves it out).
        {"7,x,-1,3.5,4,5,6,7,8,9,", {7, 1, -1, 1, 4, 5, 6, 7, 8, 9}},
        // An empty field, a short list and no text give nothing.
        {"1,,3,", {1, none, 3, none, none, none, none, none, none, none}},
        {"", V(10, none)},
        // The text after the last comma is not a field.
        {"1,2,3,4,5,6,7,8,9,10", {1, 2, 3, 4, 5, 6, 7, 8, 9, none}},
        // Spaces, signs, hexadecimal and leading zeros as any setting reads them; beyond 32 bits reads 1.
        {" 12 ,0x1F,$10,+5,0012,4294967296,999999999,", {12, 31, 16, 5, 12, 1, 999999999, none, none, none}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raw(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Max9Rules, TheRightFootIsReadFromTheSectionsAfterTheLeftsAndNegativesDrawNoPoint)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("r.ini"));
    ini.deferSaves();
    // 30 images per foot; zone z of section k holds k x 100 + z sensors; the library spells the
    // sections "Image".
    for (int k = 0; k < 60; ++k) {
        QString line;
        for (int z = 0; z < kMax9ZoneCount; ++z)
            line += QString::number(k == 31 && z == 4 ? -1 : k * 100 + z) + ",";
        ini.writeString(QStringLiteral("Image%1").arg(k), "nbCpt", line);
        ini.writeString(QStringLiteral("Image%1").arg(k), "pression", line);
    }
    ASSERT_TRUE(ini.flush());
    const IniFile results(ini.path());

    const auto left = ReadZoneSeries(results, kMax9Surfaces, 1, 30);
    const auto right = ReadZoneSeries(results, kMax9Surfaces, 2, 30);
    ASSERT_EQ(left[3].size(), 30);
    ASSERT_EQ(right[3].size(), 30);
    EXPECT_EQ(left[3][29], QPointF(29, (2900 + 3) * 0.64));
    // Surfaces are sensor counts x 0.64.
    EXPECT_DOUBLE_EQ(right[3][0].y(), 3003 * 0.64);
    EXPECT_DOUBLE_EQ(right[3][29].y(), 5903 * 0.64);
    EXPECT_EQ(right[3][29].x(), 29.0);
    // Image 1 of the right foot has no value in zone 4: no point there, the others keep theirs.
    ASSERT_EQ(right[4].size(), 29);
    EXPECT_EQ(right[4][1].x(), 2.0);
    EXPECT_DOUBLE_EQ(ReadZoneSeries(results, kMax9Forces, 1, 30)[9][2].y(), 209 * 0.0001);
    // The impulse key is missing: no curve at all.
    EXPECT_TRUE(ReadZoneSeries(results, kMax9Impulses, 1, 30)[0].isEmpty());
}

TEST(Max9Rules, PointsSaveAndReloadWithoutMovingAtAnyBoxWidth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.ini");
    {
        IniFile ini(path);
        ini.deferSaves();
        for (const char* side : {"Gauche", "Droit"}) {
            ini.writeInteger(side, "Xavt", 12);
            ini.writeInteger(side, "ligneDeb", 9);
            ini.writeInteger(side, "Xint", 17);
            ini.writeInteger(side, "Yint", 15);
            ini.writeInteger(side, "Xext", 5);
            ini.writeInteger(side, "Yext", 21);
        }
        ASSERT_TRUE(ini.flush());
    }
    // None of these widths is a multiple of 48: the library draws 48 cells at width / 48 whole
    // pixels each, and the points sit on the cells it means.
    for (int width : {500, 430, 767, 1000}) {
        SCOPED_TRACE(width);
        const double scale = MobilePointScale(width, 48);
        EXPECT_EQ(scale, double(width / 48));
        IniFile ini(path);
        std::array<TMobilePoints, 2> feet{ReadMobilePoints(ini, 1, scale), ReadMobilePoints(ini, 2, scale)};
        EXPECT_EQ(*feet[0].p[1], QPoint(17, 15) * (width / 48)); // the left foot's inner point
        EXPECT_EQ(*feet[1].p[1], QPoint(5, 21) * (width / 48));  // the right foot's outer point
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(SaveMobilePoints(ini, feet, scale));
            const IniFile again(path);
            for (int foot : {1, 2}) {
                const TMobilePoints back = ReadMobilePoints(again, foot, scale);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(back.p[std::size_t(i)], feet[std::size_t(foot - 1)].p[std::size_t(i)]) << foot << i;
            }
        }
        EXPECT_EQ(IniFile(path).readInteger("Droit", "Yint", -1), 15);
        EXPECT_EQ(IniFile(path).readInteger("Gauche", "ligneDeb", -1), 9);
    }
    // A point moved between cells is kept at the nearest cell, and the front line's column stays
    // the library's.
    IniFile ini(path);
    const double scale = MobilePointScale(500, 48);
    std::array<TMobilePoints, 2> feet{ReadMobilePoints(ini, 1, scale), ReadMobilePoints(ini, 2, scale)};
    feet[0].p[0] = QPoint(3, 116); // 11.6 cells
    feet[0].p[2] = QPoint(44, 204);
    ASSERT_TRUE(SaveMobilePoints(ini, feet, scale));
    const IniFile saved(path);
    EXPECT_EQ(saved.readInteger("Gauche", "ligneDeb", -1), 12);
    EXPECT_EQ(saved.readInteger("Gauche", "Xavt", -1), 12);
    EXPECT_EQ(saved.readInteger("Gauche", "Xext", -1), 4);
    EXPECT_EQ(saved.readInteger("Gauche", "Yext", -1), 20);
}

TEST(Max9Rules, AMissingPointIsNeitherDrawnNorSaved)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("r.ini"));
    ini.writeInteger("Gauche", "Xint", 4);
    ini.writeInteger("Gauche", "Yint", -3);
    const TMobilePoints m = ReadMobilePoints(ini, 1, 10);
    EXPECT_FALSE(m.p[0]);
    EXPECT_FALSE(m.p[1]); // a negative coordinate
    EXPECT_FALSE(m.p[2]);
    ASSERT_TRUE(SaveMobilePoints(ini, {m, m}, 10));
    EXPECT_FALSE(IniFile(ini.path()).valueExists("Gauche", "ligneDeb"));
    EXPECT_FALSE(IniFile(ini.path()).valueExists("Droit", "Xint"));
    EXPECT_EQ(HoverPoint(m, QPoint(40, -30)), -1);
}

TEST(Max9Rules, HoverWithinTenPixelsAndTheFrontLineMovesOnlyVertically)
{
    TMobilePoints m;
    m.p = {QPoint(100, 50), QPoint(120, 80), QPoint(60, 80)};
    EXPECT_EQ(HoverPoint(m, QPoint(110, 40)), 0);
    EXPECT_EQ(HoverPoint(m, QPoint(111, 50)), -1);
    EXPECT_EQ(HoverPoint(m, QPoint(115, 75)), 1);
    EXPECT_EQ(HoverPoint(m, QPoint(52, 89)), 2);
    EXPECT_EQ(DraggedPoint(0, QPoint(100, 50), QPoint(140, 66)), QPoint(100, 66));
    EXPECT_EQ(DraggedPoint(2, QPoint(60, 80), QPoint(70, 95)), QPoint(70, 95));
}

} // namespace
