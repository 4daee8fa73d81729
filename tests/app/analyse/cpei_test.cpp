// CPEI classes by sex at and around their bounds, the texts they show, and the dynamic panel
// colouring each foot by its own class.
#include "app/pages/analyse/cpei.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace norv::app;

TEST(Cpei, ClassesByValueAndSex)
{
    // Values are in hundredths, so -2530 is -25.3. Neighbours straddle each bound: for a man 1020
    // is still pronation and 1021 normal, while -2530 is still pronation and -2531 already beyond
    // it.
    const struct {
        int value;
        QString sex;
        CpeiClass cls;
    } cases[] = {
        {-2530, "M", CpeiPronation},      {-2531, "M", CpeiOverPronation}, {1020, "M", CpeiPronation},
        {1021, "M", CpeiNormal},          {2340, "M", CpeiNormal},         {4220, "M", CpeiSupination},
        {4221, "M", CpeiOverSupination},  {500, "m", CpeiPronation},       {3790, "F", CpeiSupination},
        {3791, "F", CpeiOverSupination},  {-1121, "F", CpeiOverPronation}, {-2530, "F", CpeiOverPronation},
        {3791, "", CpeiOverSupination},   {611, "", CpeiNormal},           {1020, "X", CpeiNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SCOPED_TRACE(qPrintable(c.sex));
        // Only "M" or "m" takes the man's bounds; an empty or other sex falls to the woman's. So
        // 1020 is normal for "X" but pronation for "M".
        EXPECT_EQ(ClassifyCpei(c.value, CpeiMan(c.sex)), c.cls);
    }
}

TEST(Cpei, TextsHintsAndColours)
{
    // Keeps the current default locale to restore it at the end, as it is shared by the whole
    // process. The checks are EXPECT, so a failure still reaches the restoring line.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(CpeiHint(CpeiOverPronation, true), "(OverPronation < -25.3)");
    EXPECT_EQ(CpeiHint(CpeiOverSupination, false), "(37.9 < OverSupination)");
    EXPECT_EQ(CpeiHint(CpeiNormal, true), "(10.2 < Normal < 23.4)");
    EXPECT_EQ(CpeiText(1234), "12.3");
    EXPECT_EQ(CpeiColour(CpeiOverPronation), QColor(Qt::red));
    EXPECT_EQ(CpeiColour(CpeiPronation), QColor(0xFF, 0x95, 0x02));
    QLocale::setDefault(QLocale(QLocale::French));
    EXPECT_EQ(CpeiText(1234), "12,3") << "the locale's decimal separator";
    QLocale::setDefault(saved);
}
