// The platform link against the simulated platform on a pseudo-terminal.
#include "library/base/globals.h"
#include "library/face/lifecycle.h"
#include "library/posturo/plateposturo.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "sim/posturosim.h"
#include "support/testenv.h"

#include <QTemporaryDir>
#include <limits>
#include <gtest/gtest.h>

namespace norv::posturo {
namespace {

// Each test gets its own temporary program folder with a settings file, a simulator on a
// pseudo-terminal and a platform object joined to it by start. Results are checked on three sides:
// the object's fields, the values stored in the settings file and the bytes the simulator
// received.
class PlatePosturoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        lib::SetProgramFolder(dir_.path());
        test::writeFile(ini(), "[PlatePosturo]\nPortComm=3\n");
    }

    // Starts a simulator of `type` and a platform object on its port.
    void start(int type, sim::PlatformParams params = {})
    {
        // The same type goes to the simulator and to the platform object, since both ends must
        // agree on the kind of plate.
        params.typePlate = type;
        sim_ = std::make_unique<sim::PlatformSim>(params);
        ASSERT_TRUE(sim_->start());
        plate_.TypePlate = type;
        plate_.PortPath = sim_->portPath();
        plate_.PortPresent = true;
        // Replaces the waiting between exchanges with nothing, so retries cost no time in the
        // tests.
        plate_.Pause = [](int) {};
        ASSERT_TRUE(plate_.OpenPort());
    }

    QString ini() const { return os::join(dir_.path(), "NORVBOX.INI"); }
    // The default of -999 is a value no test expects, so a missing key cannot pass for a stored
    // one.
    int iniValue(const char* key) const { return IniFile(ini()).readInteger("PlatePosturo", key, -999); }

    // Streams until `samples` records are in, reading as the sampling thread does.
    void stream(int samples)
    {
        // The number of reads is bounded so that a silent simulator cannot hang the test. A failed
        // ASSERT here leaves only this helper, without the Halt, and the calling test goes on.
        for (int i = 0; i < 200 && plate_.SampleCount < samples; ++i)
            ASSERT_GE(plate_.ReadChunk(), 0);
        ASSERT_GE(plate_.SampleCount, samples);
        plate_.Halt();
    }

    // Members are destroyed in reverse order: the platform object goes first, then the simulator
    // it talks to, then the folder that holds the settings.
    QTemporaryDir dir_;
    std::unique_ptr<sim::PlatformSim> sim_;
    TPlatePosturo plate_;
};

// Coefficients are stored in the settings file as whole thousandths, so 52.0 is written as 52000.
// Offsets are whole numbers and are stored unchanged.
TEST_F(PlatePosturoTest, InitReadsCalibrationAndZeroOnBothKinds)
{
    for (const int type : {kTypeUsb, kTypeSerial}) {
        SCOPED_TRACE(type);
        start(type);
        ASSERT_EQ(plate_.Init(false), 1);
        EXPECT_FLOAT_EQ(plate_.Coef0, 50.0f);
        EXPECT_FLOAT_EQ(plate_.Coef1, 52.0f);
        EXPECT_FLOAT_EQ(plate_.Coef2, 48.0f);
        EXPECT_EQ(plate_.CalibrationDate, "14/03/26");
        EXPECT_EQ(plate_.StatusVersion, "V2.1");
        EXPECT_EQ(iniValue("CCalibration1"), 52000);
        EXPECT_EQ((std::array{plate_.Offset0, plate_.Offset1, plate_.Offset2}), (std::array{1200, 1100, 1300}));
        EXPECT_EQ(iniValue("Offset2"), 1300);
        // The same object is used for both kinds, so the port is closed before start opens the
        // next simulator's port.
        plate_.ClosePort();
    }
}

TEST_F(PlatePosturoTest, RepliesBadComLostAndSilent)
{
    start(kTypeUsb);
    sim_->setFaults({.badCom = true});
    EXPECT_EQ(plate_.Transact("ST\r", 35), kPosturoBadCom);
    // A reply flagged as bad still leaves its bytes in Reply, so the caller can look at what came
    // in.
    EXPECT_GE(plate_.Reply.size(), 35);

    // One lost reply must be hidden by a retry. The log is cleared first because the exchange
    // above already sent the same command.
    sim_->setFaults({.dropReplies = 1});
    sim_->clearReceived();
    EXPECT_EQ(plate_.QueryStatus(), 1) << "the second try takes the reply";
    EXPECT_EQ(sim_->received().count("ST\r"), 2);

    sim_->setFaults({.silent = true});
    EXPECT_EQ(plate_.Transact("TE\r", 3), kPosturoNoReply);
}

TEST_F(PlatePosturoTest, AutoZeroLimitsAndFailedRead)
{
    struct Case {
        int type;
        std::array<int, 3> zero;
        int result;
    };
    // The limit itself is accepted: a USB cell at 20000 gives 1 and one at 21000 gives 2, while
    // for the serial kind 10000 gives 1 and 15000 gives 2.
    for (const Case& c : {Case{kTypeUsb, {15000, 9000, 21000}, 2}, Case{kTypeUsb, {15000, 9000, 20000}, 1},
                          Case{kTypeSerial, {15000, 0, 0}, 2}, Case{kTypeSerial, {10000, 0, 0}, 1}}) {
        SCOPED_TRACE(c.zero[0] + c.type);
        start(c.type);
        sim_->setZero(c.zero);
        EXPECT_EQ(plate_.AutoZero(), c.result);
        EXPECT_EQ((std::array{iniValue("Offset0"), iniValue("Offset1"), iniValue("Offset2")}), c.zero)
            << "stored even when the platform is loaded";
        plate_.ClosePort();
    }
    // A zero read that fails leaves the offsets measured before.
    start(kTypeSerial);
    // These values also go to the settings file, replacing the 10000 left by the last case.
    // Reading 7 back at the end therefore shows both that they were stored and that the failed
    // zero did not overwrite them.
    plate_.SetOffsets(7, 8, 9);
    sim_->setFaults({.silent = true});
    EXPECT_EQ(plate_.AutoZero(), kPosturoNoReply);
    EXPECT_EQ((std::array{plate_.Offset0, plate_.Offset1, plate_.Offset2}), (std::array{7, 8, 9}));
    EXPECT_EQ(iniValue("Offset0"), 7);
}

// A coefficient divides the cell's reading in the load computation, so 0 cannot be accepted. A
// good read comes first, to give the refused one something to preserve in both the object and the
// settings file.
TEST_F(PlatePosturoTest, ZeroCoefficientRefusedAndPreviousKept)
{
    start(kTypeUsb);
    ASSERT_EQ(plate_.ReadEeprom(), 1);
    sim_->setCalibration({25000, 0, 24000});
    EXPECT_EQ(plate_.ReadEeprom(), kPosturoBadReply);
    EXPECT_FLOAT_EQ(plate_.Coef1, 52.0f);
    EXPECT_EQ(iniValue("CCalibration1"), 52000);
}

// Needs no port: the result depends only on the offsets, the coefficients and the three raw
// values. Each cell's load is (raw - offset) / coefficient, and the centre is the load-weighted
// mean of the cell positions. The left and right cells lie at x = -200 and 200 with y = -115.47,
// and the front cell at (0, 230.94), so equal loads give (0, 0).
TEST_F(PlatePosturoTest, ComputeCgTable)
{
    plate_.Offset0 = plate_.Offset1 = plate_.Offset2 = 1000;
    plate_.Coef0 = plate_.Coef1 = plate_.Coef2 = 10;
    struct Case {
        std::uint16_t r0, r1, r2;
        int result;
        float load, x, y;
    };
    for (const Case& c : {
             // Result 2 stands for too little load. The readings 1005, 1003 and 1001 give 0.5 +
             // 0.3 + 0.1 = 0.9, which is below 1: the load is still returned but the position is
             // set to 0.
             Case{900, 500, 999, 2, 0, 0, 0},           // every cell below its offset
             Case{1005, 1003, 1001, 2, 0.9f, 0, 0},     // a load under one unit
             Case{2000, 2000, 2000, 1, 300, 0, 0},      // equal loads: the centre
             Case{1000, 1000, 3000, 1, 200, 0, 230.940104f}, // the front cell alone
             Case{3000, 1000, 1000, 1, 200, -200, -115.470052f},
             Case{1000, 3000, 0, 1, 200, 200, -115.470052f}, // a cell below its offset counts 0
         }) {
        SCOPED_TRACE(testing::Message() << c.r0 << ' ' << c.r1 << ' ' << c.r2);
        // Starting from -1 shows that the outputs are written in every case, including those
        // without a valid position.
        float load = -1, x = -1, y = -1;
        EXPECT_EQ(plate_.ComputeCg(c.r0, c.r1, c.r2, load, x, y), c.result);
        EXPECT_NEAR(load, c.load, 1e-3);
        EXPECT_NEAR(x, c.x, 1e-3);
        EXPECT_NEAR(y, c.y, 1e-3);
    }

    // Offsets at the ends of the settings' range are taken as they are, without overflow.
    plate_.Offset0 = std::numeric_limits<int>::min();
    plate_.Offset1 = std::numeric_limits<int>::max();
    plate_.Offset2 = 1000;
    plate_.Coef0 = plate_.Coef1 = plate_.Coef2 = 1e6f;
    float load = -1, x = 0, y = 0;
    EXPECT_EQ(plate_.ComputeCg(65535, 65535, 1000, load, x, y), 1);
    EXPECT_NEAR(load, (65535.0 + 2147483648.0) / 1e6, 1e-2);
    EXPECT_NEAR(x, -200, 1e-3) << "the left cell alone";
}

TEST_F(PlatePosturoTest, FrequencyNotAllowedSendsNothing)
{
    start(kTypeUsb);
    sim_->clearReceived();
    plate_.Frequency = 25;
    // The frequency is checked before anything is sent, so the start command "AC" must not appear
    // in the simulator's log.
    EXPECT_EQ(plate_.StartStreaming(1000), kPosturoBadFrequency);
    plate_.Halt();
    EXPECT_FALSE(sim_->received().contains("AC"));
}

// The serial plate is asked for 10 records a second and every second one is thrown away to reach 5
// Hz. Two seconds therefore need 20 records and give 10 pairs; 30 are streamed to have enough.
TEST_F(PlatePosturoTest, SerialAtFiveHertzStreamsTenAndDropsEverySecond)
{
    sim::PlatformParams params;
    params.asFastAsPossible = true;
    start(kTypeSerial, params);
    plate_.Init(false);
    sim_->clearReceived();
    plate_.Frequency = 5;
    plate_.DurationMs = 2000;
    plate_.ReadSize = 130;
    ASSERT_EQ(plate_.StartStreaming(2000), 5);
    stream(30);
    EXPECT_TRUE(sim_->received().startsWith("AC0A\r"));

    std::vector<CgPoint> pairs;
    float load = 0;
    // A successful decode returns one more than the number of pairs, hence the 1 + here and in the
    // other decoding tests.
    ASSERT_EQ(plate_.DecodeSamples(pairs, false, load), 1 + 10);
    for (int k = 0; k < 10; ++k) {
        // Record 0 is dropped, then records 1, 3, 5...
        const auto raw = sim_->rawAt((1 + 2 * k) / 10.0);
        float l, x, y;
        // The expected point goes through the same offsets and coefficients as the decoder, so the
        // comparison tests which record was chosen and not the calibration.
        plate_.ComputeCg(raw[0], raw[1], raw[2], l, x, y);
        EXPECT_FLOAT_EQ(pairs[std::size_t(k)].x, x) << k;
        EXPECT_FLOAT_EQ(pairs[std::size_t(k)].y, y) << k;
    }
    EXPECT_NEAR(load, 70.0f, 0.1f);
}

TEST_F(PlatePosturoTest, DecodeSkipsOkLinesAndResynchronisesAfterACutRecord)
{
    sim::PlatformParams params;
    params.asFastAsPossible = true;
    start(kTypeUsb, params);
    plate_.Frequency = 40;
    plate_.DurationMs = 1000;
    plate_.ReadSize = 260;

    sim_->setFaults({.okLines = true});
    ASSERT_EQ(plate_.StartStreaming(1000), 5);
    stream(50);
    std::vector<CgPoint> pairs;
    float load = 0;
    // Fifty records are streamed but one second at 40 Hz keeps 40 pairs, so an OK line counted as
    // a sample would take the place of a real one and shift the rest.
    EXPECT_EQ(plate_.DecodeSamples(pairs, false, load), 1 + 40) << "OK lines are not samples";

    // Every tenth record loses its end and runs into the next: both are lost, the others kept.
    sim_->setFaults({.partialRecords = true});
    ASSERT_EQ(plate_.StartStreaming(1000), 5);
    stream(44);
    EXPECT_GT(plate_.DecodeSamples(pairs, false, load), 1 + 30) << "decoding goes on after the cut record";
    // Record 0 is dropped, so pair 7 is record 8. Records 9 and 10 are lost together, which makes
    // pair 8 record 11; records 19 and 20 are lost next, so pair 16 is record 21.
    for (const auto& [pair, record] : {std::pair{7, 8}, {8, 11}, {16, 21}}) {
        const auto raw = sim_->rawAt(record / 40.0);
        float l, x, y;
        plate_.ComputeCg(raw[0], raw[1], raw[2], l, x, y);
        EXPECT_FLOAT_EQ(pairs[std::size_t(pair)].x, x) << record;
        EXPECT_FLOAT_EQ(pairs[std::size_t(pair)].y, y) << record;
    }
}

TEST_F(PlatePosturoTest, FullBufferKeepsTheCountOfKeptSamples)
{
    sim::PlatformParams params;
    params.asFastAsPossible = true;
    start(kTypeUsb, params);
    plate_.Frequency = 40;
    // Each record takes 13 bytes, so one read of 520 bytes can already bring the 40 records the
    // buffer has room for.
    plate_.ReadSize = 26 * 20;
    ASSERT_EQ(plate_.StartStreaming(0), 5); // room for 40 samples
    int result = 0;
    for (int i = 0; i < 20 && result >= 0; ++i)
        result = plate_.ReadChunk();
    EXPECT_EQ(result, -2);
    // The count must stay equal to the whole records really held in the buffer, even after the
    // read that was refused with -2. Otherwise a decoder trusting the count would run past the
    // data.
    EXPECT_EQ(std::size_t(plate_.SampleCount), plate_.SamplesUsed / 13);
    EXPECT_LE(plate_.SampleCount, 40);
    plate_.Halt();
}

TEST_F(PlatePosturoTest, LiveCentreOfPressure)
{
    sim::PlatformParams params;
    params.scene = sim::PlatformScene::Still;
    start(kTypeUsb, params);
    // Init supplies the coefficients and offsets, without which the load would not come out near
    // 70 nor the centre near 0.
    ASSERT_EQ(plate_.Init(false), 1);
    plate_.Frequency = 40;
    ASSERT_EQ(plate_.StartStreaming(1000), 5);
    float x = 9, y = 9, load = 0;
    int result = -1;
    // A live reading may find no complete record yet, so it is repeated up to ten times until it
    // returns 1.
    for (int i = 0; i < 10 && result != 1; ++i)
        result = plate_.ReadCg(x, y, load);
    EXPECT_EQ(result, 1);
    EXPECT_NEAR(x, 0, 0.5);
    EXPECT_NEAR(y, 0, 0.5);
    EXPECT_NEAR(load, 70, 0.5);
    plate_.Halt();
}

TEST_F(PlatePosturoTest, PortIsExclusiveAndOpenedByName)
{
    start(kTypeUsb);
    TPlatePosturo second;
    second.PortPath = sim_->portPath();
    // The first object still holds the port, so a second one on the same path is refused.
    EXPECT_FALSE(second.OpenPort());
    TPlatePosturo unnamed;
    // With neither a path nor a port number there is nothing to open, and an exchange on the
    // closed port reports that instead of trying to write.
    unnamed.PortNumber = 0;
    EXPECT_FALSE(unnamed.OpenPort());
    EXPECT_EQ(unnamed.Transact("ST\r", 35), kPosturoPortClosed);
}

} // namespace
} // namespace norv::posturo
