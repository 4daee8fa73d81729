// The platform's exports with the simulated platform named in the settings.
#include "library/face/norvbox.h"
#include "library/posturo/plateposturo.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "sim/posturosim.h"
#include "sim/simulatedplatform.h"
#include "support/libfixture.h"
#include "support/testenv.h"

#include <cmath>

#include <QFile>

namespace norv::test {
namespace {

class PosturoExportsTest : public LibraryFixture {
protected:
    // The simulated platform and gPlatePosturo are globals that outlive a test, so the simulator
    // is let go and the port closed before the base fixture clears its own part.
    void TearDown() override
    {
        sim::releaseSimulatedPlatform();
        posturo::gPlatePosturo->ClosePort();
        LibraryFixture::TearDown();
    }
    int iniValue(const char* key) const
    {
        // A key that was not written reads as -999, a value no test expects, so a missing key
        // fails the comparison instead of passing as 0.
        return IniFile(os::join(folder(), "NORVBOX.INI")).readInteger("PlatePosturo", key, -999);
    }
};

TEST_F(PosturoExportsTest, InitTestAndCoefficientsThroughTheSimulator)
{
    writeSettings("[PLATE]\nNAME=SNX4848S\n[PlatePosturo]\nSimulator=1\nPortComm=4\nTypePlate=2\n");
    ASSERT_EQ(NBInitPlate(0), 1);
    ASSERT_NE(sim::simulatedPlatform(), nullptr);
    EXPECT_EQ(NBTestPFVide(), 1);
    EXPECT_EQ(iniValue("Offset1"), 1100);

    // Raw readings come back doubled: 31000 is stored as 62000 in CCalibration1, and the
    // coefficients handed out are thousandths of that, so 30000 gives 60.0 and 32000 gives 64.0.
    sim::simulatedPlatform()->setCalibration({30000, 31000, 32000});
    NBCoefRec coef{};
    EXPECT_EQ(NBReadCoefCalibration(&coef), 1);
    EXPECT_FLOAT_EQ(coef.coef[0], 60.0f);
    EXPECT_FLOAT_EQ(coef.coef[2], 64.0f);
    EXPECT_EQ(iniValue("CCalibration1"), 62000);

    // With 25000 on the first channel the same empty-platform test answers 2 instead of 1.
    sim::simulatedPlatform()->setZero({25000, 0, 0});
    EXPECT_EQ(NBTestPFVide(), 2);
}

TEST_F(PosturoExportsTest, HostFlagTakesCalibrationFromTheSettings)
{
    writeSettings("[PLATE]\nNAME=SNX4848S\n[PlatePosturo]\nSimulator=1\nTypePlate=2\n"
                  "CCalibration0=40000\nCCalibration1=41000\nCCalibration2=42000\nOffset0=5\nOffset1=6\nOffset2=7\n"
                  "hComm=1234\n");
    ASSERT_EQ(NBInitPlate(1), 1);
    const auto& p = *posturo::gPlatePosturo;
    EXPECT_TRUE(p.PortOpen) << "opened by name, not from the stored handle";
    // The stored value is already doubled, so it is only divided: 41000 gives 41.0.
    EXPECT_FLOAT_EQ(p.Coef1, 41.0f);
    EXPECT_EQ(p.Offset2, 7);
    EXPECT_FALSE(sim::simulatedPlatform()->received().contains("LE0"));
}

TEST_F(PosturoExportsTest, MissingSettingsOrSilentPlatform)
{
    QFile::remove(os::join(folder(), "NORVBOX.INI"));
    EXPECT_EQ(NBInitPlate(0), -8);
    writeSettings("[PlatePosturo]\nSimulator=1\nTypePlate=2\n");
    // The simulator is chosen ahead of NBInitPlate so that its faults can be set before the first
    // command.
    sim::chooseSimulatedPlatform(IniFile(os::join(folder(), "NORVBOX.INI")));
    sim::simulatedPlatform()->setFaults({.silent = true});
    // An empty Pause keeps the waits on a silent platform from costing real time.
    posturo::gPlatePosturo->Pause = [](int) {};
    EXPECT_LT(NBInitPlate(0), 0);
    // The same silence asked for in the settings, as a program's folder asks for it.
    writeSettings("[PlatePosturo]\nSimulator=1\nTypePlate=2\nSimulatorFaults=Silent\n");
    sim::chooseSimulatedPlatform(IniFile(os::join(folder(), "NORVBOX.INI")));
    EXPECT_LT(NBInitPlate(0), 0);
}

TEST_F(PosturoExportsTest, LiveCentreOfPressure)
{
    writeSettings("[PlatePosturo]\nSimulator=1\nTypePlate=2\n");
    posturo::gPlatePosturo->PortPresent = false;
    EXPECT_EQ(NBStartAcquiCG(), -2);
    ASSERT_EQ(NBInitPlate(0), 1);
    ASSERT_EQ(NBStartAcquiCG(), 1);
    EXPECT_TRUE(waitFor([] { return sim::simulatedPlatform()->received().contains("AC14\r"); }));
    // The start values lie far outside the bounds below, so coordinates that were never written
    // fail the test.
    float x = 1e6f, y = 1e6f, w = 0;
    EXPECT_TRUE(waitFor([&] { return NBReadCG(&x, &y, &w) == 1; }));
    EXPECT_LT(std::abs(x), 10.0f);
    EXPECT_LT(std::abs(y), 15.0f);
    EXPECT_NEAR(w, 70.0f, 0.5f);
    EXPECT_EQ(NBStopAcquiCG(), 1);
    EXPECT_TRUE(waitFor([] { return !sim::simulatedPlatform()->streaming(); }));
}

} // namespace
} // namespace norv::test
