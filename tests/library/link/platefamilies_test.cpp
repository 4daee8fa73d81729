// Every plate family on its simulator, chosen by the settings as in the running program: the
// library starts on it, and a stance and a step are recorded and stored through the exports.
#include "platetestsupport.h"

#include "norvbox.h"
#include "platform/paint/paintbox.h"

#include <QTcpServer>
#include <QTimer>
#include <algorithm>

using namespace norv;
using norv::test::PlateFixture;

namespace {

using PlateFamilies = PlateFixture;

// True when the image has loaded sensors.
bool Loaded(const std::vector<std::uint8_t>& images, int cells)
{
    // Looks at the first image only, and stops at the end of the data when that is shorter than
    // one image, so an empty vector gives false. A value of 20 does not count as loaded, 21 does.
    return std::any_of(images.begin(), images.begin() + std::min<std::ptrdiff_t>(cells, std::ptrdiff_t(images.size())),
                       [](std::uint8_t v) { return v > 20; });
}

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

std::vector<std::uint8_t> Stored(int id)
{
    const int n = NBLoadData(id, nullptr);
    // The first call, without a buffer, returns the number of images, which sizes the buffer for
    // the second. A negative result is raised to 0, because as an unsigned size it would ask for a
    // huge allocation.
    std::vector<std::uint8_t> images(std::size_t(std::max(n, 0)) * std::size_t(std::max(NBSize(id), 0)));
    NBLoadData(id, images.data());
    return images;
}

} // namespace

TEST_F(PlateFamilies, EachFamilyStartsOnItsSimulatorAndRecordsAStanceAndAStep)
{
    paint::PaintBox box;
    box.resize(240, 240);
    const struct {
        const char* name;
        const char* interfaceName;
        const char* code;
        int type, cells;
        bool records; // the walkway's own acquisition is not built
    } cases[] = {
        {"SNX4848S", "USB", "", link::kTypeSnx4848s, 48 * 48, true},
        {"VHM48SNX", "USB", "", link::kTypeVhm48Snx, 48 * 48, true},
        {"VHM40PCB", "USB", "", link::kTypeVhm40Pcb, 40 * 40, true},
        {"VHM64PCB", "USB", "", link::kTypeVhm64Pcb, 64 * 64, true},
        {"BXEN15", "USB", "15", link::kTypeBxen15, 48 * 48, true},
        {"K40", "USB", "88", link::kTypeK40, 40 * 40, true},
        {"BXEN15", "WIFI", "15", link::kTypeBxen15, 48 * 48, false},
        {"LUMBRA", "USB", "", link::kTypeLumbra, 3 * 64 * 64, false},
    };
    for (const auto& c : cases) {
        // Names the interface too, since BXEN15 is in the table for both USB and Wi-Fi.
        SCOPED_TRACE(std::string(c.name) + " " + c.interfaceName);
        writeSettings(QByteArray("[PLATE]\nInterface=") + c.interfaceName + "\nNAME=" + c.name + "\nCODE=" + c.code +
                      "\nSimulator=1\n[wifi]\nsvr_port=" + QByteArray::number(FreePort()) + "\n");
        ASSERT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
        EXPECT_EQ(NBGetPlateAcq(), c.type);
        EXPECT_GT(NBTestPresencePlate(), 0);
        if (c.records) {
            NBInitDraw(box.handle(), 0, 0, 240, 240);
            // Armed before NBCreate(), which does not return until the stance is over: the
            // validation has to come from the event loop, 300 ms into the recording.
            QTimer::singleShot(300, [] { NBValidate(); });
            std::uint16_t delay = 0;
            const int stance = NBCreate(0, 70, &delay, 1, 0);
            ASSERT_GT(stance, 0);
            EXPECT_EQ(NBType(stance), 0);
            EXPECT_EQ(NBSize(stance), c.cells);
            EXPECT_TRUE(Loaded(Stored(stance), c.cells));

            NBSetParamAcq(1, 1, 50);
            // No validation is armed this time; the step has to end by itself.
            const int step = NBCreate(1, 70, nullptr, 1, 0);
            ASSERT_GT(step, 0);
            EXPECT_EQ(NBType(step), 1);
            EXPECT_EQ(NBSize(step), c.cells);
            const auto images = Stored(step);
            EXPECT_GT(NBNbImg(step), 0);
            // Two images are stored for each one counted: a step of 10 with 2304 cells takes 2 *
            // 10 * 2304 = 46080 bytes.
            EXPECT_EQ(images.size(), std::size_t(2 * NBNbImg(step)) * std::size_t(c.cells));
        }
        NBExit();
        // Leaves the next family to start on a closed plate.
        link::gPlate->Close();
    }
    EXPECT_TRUE(boxes_.isEmpty()) << qPrintable(boxes_.join('|'));
}
