// The ten-zone drawing of a foot's maxima: cells drawn at their row and column pitch, the zone
// figures and landmarks of "tmpResult.ini", and the cases where nothing is drawn.
#include "engine/datafolder.h"
#include "engine/results/resultstestutil.h"
#include "library/base/config.h"
#include "library/engine/draw/drawmax9.h"
#include "platform/ini/inifile.h"
#include "platform/paint/drawtarget.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::Block;
using norv::test::CurrentRecording;
using norv::test::MakePrintRecording;
using norv::test::ThresholdGuard;

class DrawMax9Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        lib::gUnitFactorPressure = 1.0f;
    }
    void TearDown() override { lib::gUnitFactorPressure = savedUnit_; }
    IniFile results() const { return IniFile(folder_.path(QStringLiteral("tmpResult.ini"))); }

    norv::test::ScopedDataFolder folder_;
    float savedUnit_ = lib::gUnitFactorPressure;
    ThresholdGuard threshold_{5};
};

// Foot 1 of a dynamic 20 x 30 recording on two images, standing at columns 8..13 (the placement
// moves it to columns 2..7): toes on rows 1..2, the foot on rows 4..26.
std::unique_ptr<TAcqui> Foot()
{
    auto a = MakePrintRecording(kAcqDynamic, 20, 30, 4);
    for (int k = 0; k < 2; ++k) {
        Block(*a, k, 1, 2, 9, 13, 100);
        Block(*a, k, 4, 26, 8, 13, 100);
    }
    a->BuildMaxImages();
    a->Results.assign(6, TResults{});
    a->Results[0].WeightFactor = 1000;
    a->Results[1].WeightFactor = 1000;
    a->MaxLoadSum = 1000;
    a->MsPerImage = 10;
    return a;
}

TEST_F(DrawMax9Test, ZonesFiguresAndLandmarks)
{
    CurrentRecording current(Foot());
    const auto before = norv::test::Bytes(*current);
    // 20 pixels per column, 10 per row.
    QImage target(400, 300, QImage::Format_RGB32);
    target.fill(Qt::black);
    IniFile seeded = results();
    seeded.writeInteger(QStringLiteral("Gauche"), QStringLiteral("ligneDeb"), 99);
    seeded.writeInteger(QStringLiteral("Gauche"), QStringLiteral("Xavt"), 99);
    {
        paint::DeviceContext dc(&target);
        ASSERT_EQ(NBCalcMax9(3, 1, dc.handle()), 1);
    }
    EXPECT_EQ(norv::test::Bytes(*current), before);
    EXPECT_EQ(target.pixelColor(2 * 20 + 10, 25 * 10 + 5), Max9ZoneColour(9)); // heel, outer side
    EXPECT_EQ(target.pixelColor(7 * 20 + 10, 25 * 10 + 5), Max9ZoneColour(8));
    EXPECT_EQ(target.pixelColor(2 * 20 + 10, 15 * 10 + 5), Max9ZoneColour(7)); // midfoot, outer side
    EXPECT_EQ(target.pixelColor(7 * 20 + 10, 15 * 10 + 5), QColor(Qt::black)); // inner side: no zone
    EXPECT_EQ(target.pixelColor(7 * 20 + 10, 1 * 10 + 5), Max9ZoneColour(0));  // toes

    const IniFile ini = results();
    // Toes: 3 cells on the inner side of the axis, 7 on the outer; 100 each; 10 then 20 ms.
    EXPECT_TRUE(ini.readString(QStringLiteral("Image0"), QStringLiteral("nbCpt")).startsWith(QLatin1String("3,7,")));
    EXPECT_TRUE(ini.readString(QStringLiteral("Image0"), QStringLiteral("pression")).startsWith(QLatin1String("300,700,")));
    EXPECT_TRUE(ini.readString(QStringLiteral("Image0"), QStringLiteral("impulse")).startsWith(QLatin1String("3000,7000,")));
    EXPECT_TRUE(ini.readString(QStringLiteral("Image1"), QStringLiteral("impulse")).startsWith(QLatin1String("6000,14000,")));
    EXPECT_EQ(ini.readString(QStringLiteral("Image0"), QStringLiteral("nbCpt")).count(QLatin1Char(',')), 10);
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Image2")));
    const QString g = QStringLiteral("Gauche");
    EXPECT_EQ(ini.readInteger(g, QStringLiteral("Xavt"), -1), 5);
    EXPECT_EQ(ini.readInteger(g, QStringLiteral("Yavt"), -1), 12);
    EXPECT_EQ(ini.readInteger(g, QStringLiteral("Yarr"), -1), 22);
    EXPECT_EQ(ini.readInteger(g, QStringLiteral("Yattaq"), -1), 26);
    EXPECT_EQ(ini.readInteger(g, QStringLiteral("ligneDeb"), -1), 99); // written once only
    EXPECT_EQ(ini.readInteger(g, QStringLiteral("Xint"), -1), 7);
    EXPECT_EQ(ini.readInteger(g, QStringLiteral("nbPoints"), -1), 10 + 23 * 6);
}

// A host that names its own results file gets the figures there and reads its points from there;
// the program folder's file is left alone.
TEST_F(DrawMax9Test, ResultsInTheFileTheHostNames)
{
    CurrentRecording current(Foot());
    QTemporaryDir own;
    const QString path = own.filePath(QStringLiteral("zones.ini"));
    IniFile(path).writeInteger(QStringLiteral("Gauche"), QStringLiteral("ligneDeb"), 7);
    QImage target(400, 300, QImage::Format_RGB32);
    {
        paint::DeviceContext dc(&target);
        EXPECT_EQ(NBCalcMax9File(current->ID_Acq, 3, 1, dc.handle(), path.toUtf8().constData()), 1);
        EXPECT_EQ(NBCalcMax9File(current->ID_Acq, 3, 1, dc.handle(), ""), -2);
    }
    const IniFile ini(path);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Gauche"), QStringLiteral("ligneDeb"), -1), 7);
    EXPECT_TRUE(ini.readString(QStringLiteral("image1"), QStringLiteral("nbCpt")).startsWith(QLatin1String("3,7,")));
    EXPECT_FALSE(QFile::exists(results().path()));
}

TEST_F(DrawMax9Test, NothingDrawnOrRefused)
{
    CurrentRecording current(Foot());
    QImage small(10, 10, QImage::Format_RGB32);
    paint::DeviceContext smallDc(&small);
    EXPECT_EQ(NBCalcMax9(3, 1, smallDc.handle()), 0); // smaller than the plate

    QImage target(200, 300, QImage::Format_RGB32);
    paint::DeviceContext dc(&target);
    current->MaxLoadSum = 0;
    EXPECT_EQ(NBCalcMax9(3, 1, dc.handle()), 0);
    EXPECT_FALSE(QFile::exists(results().path()));
    current->MaxLoadSum = 1000;

    current->Foot = 1;
    EXPECT_EQ(NBCalcMax9(3, 2, dc.handle()), 0); // foot 2 has no print
    EXPECT_EQ(current->Foot, 2) << "the foot asked about becomes the current one";
    current->TypeAcq = kAcqPosturo;              // one maximum image only
    NBCalcMax9(3, 1, dc.handle());
    EXPECT_EQ(current->Foot, 1);
    EXPECT_EQ(NBCalcMax9(3, 2, dc.handle()), -3);
    EXPECT_EQ(current->Foot, 1);
    current->TypeAcq = kAcqStatic;
    EXPECT_EQ(NBCalcMax9(3, 1, dc.handle()), -3);
    current->ID_Acq = 0;
    EXPECT_EQ(NBCalcMax9(3, 1, dc.handle()), -1);
}

} // namespace
