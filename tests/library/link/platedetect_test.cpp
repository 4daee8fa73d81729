// Detection of the configured plate against the simulated electronics of every family: what an
// opened plate holds, that a second start opens it again, and each failure with its code and its
// reason.
#include "platetestsupport.h"

#include "library/base/config.h"
#include "library/face/configuration.h"
#include "library/base/datamodule.h"
#include "library/base/settings.h"
#include "library/face/norvbox.h"
#include "sim/vhmsim.h"
#include "sim/walkwaysim.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace norv;
using norv::test::PlateFixture;

namespace {

using Detection = PlateFixture;

// The FTDI devices of a board that opens once (the search) and then refuses to open again.
class OpensOnce final : public ftdi::Backend {
public:
    explicit OpensOnce(std::shared_ptr<sim::SimFtdiBackend> inner) : inner_(std::move(inner)) {}
    ftdi::Status createDeviceInfoList(std::uint32_t* count) override { return inner_->createDeviceInfoList(count); }
    ftdi::Status open(int index, std::unique_ptr<ftdi::Device>* device) override
    {
        // Counts before it compares, so the first call goes to the simulator and the later ones
        // are refused, whatever their index.
        return ++opens_ > 1 ? ftdi::DeviceNotOpened : inner_->open(index, device);
    }

private:
    std::shared_ptr<sim::SimFtdiBackend> inner_;
    int opens_ = 0;
};

// FTDI devices that are there but that this user may not open.
class AccessRefused final : public ftdi::Backend {
public:
    explicit AccessRefused(std::shared_ptr<sim::SimFtdiBackend> inner) : inner_(std::move(inner)) {}
    ftdi::Status createDeviceInfoList(std::uint32_t* count) override { return inner_->createDeviceInfoList(count); }
    // The device count above still comes from the simulator, so the search sees a board and fails
    // only when it opens it.
    ftdi::Status open(int, std::unique_ptr<ftdi::Device>*) override { return ftdi::AccessDenied; }

private:
    std::shared_ptr<sim::SimFtdiBackend> inner_;
};

// Port 0 lets the system choose. The probe stops listening on return, so the port is free for a
// simulator or for a connection that must be refused; nothing reserves it after that.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

TEST_F(Detection, EveryFamilyOpensThroughItsSimulatorAndAgainAtTheNextStart)
{
    // Serves the SNX4848S case at the end of the table, which plugs nothing itself.
    installFakeMux();
    // BXEN15 comes twice: with code 21 it has 64 by 64 cells while its type stays 15. The 128
    // columns of LUMBRA are two modules of 64.
    const struct {
        const char* name;
        const char* code;
        std::function<void()> plug;
        int type, columns, rows, electronics, maxFrequency;
    } cases[] = {
        {"VHM48SNX", "", [] { driverboard::installBackend(std::make_shared<sim::VhmBoardSim>(48)); }, 9, 48, 48, 9, 250},
        {"VHM40PCB", "", [] { driverboard::installBackend(std::make_shared<sim::VhmBoardSim>(40)); }, 11, 40, 40, 11, 250},
        {"VHM64PCB", "", [] { driverboard::installBackend(std::make_shared<sim::VhmBoardSim>(64)); }, 14, 64, 64, 14, 250},
        {"LUMBRA", "", [] { driverboard::installBackend(std::make_shared<sim::WalkwayBoardSim>(2, 2)); }, 12, 128, 64, 12, 100},
        {"BXEN15", "15", [this] { plugRadioBoard(15); }, 15, 48, 48, 15, 250},
        {"BXEN15", "21", [this] { plugRadioBoard(21); }, 15, 64, 64, 21, 250},
        {"K40", "88", [this] { plugRadioBoard(sim::kRadioBoardK40); }, 16, 40, 40, 88, 250},
        {"SNX4848S", "", [] {}, 7, 48, 48, 68, 150},
    };
    for (const auto& c : cases) {
        c.plug();
        writeSettings(QByteArray("[PLATE]\nInterface=USB\nNAME=") + c.name + "\nCODE=" + c.code + "\n");
        // The second start follows NBExit() without a Close() in between, and must report the same
        // plate as the first.
        for (int start = 1; start <= 2; ++start) {
            ASSERT_EQ(init(), 1) << c.name << " start " << start << ": " << qPrintable(link::gPlate->DetectMessage);
            const link::TPlate& plate = *link::gPlate;
            EXPECT_TRUE(plate.Opened) << c.name;
            EXPECT_EQ(plate.PlateType, c.type) << c.name;
            EXPECT_EQ(plate.NbCapX, c.columns) << c.name;
            EXPECT_EQ(plate.NbCapY, c.rows) << c.name;
            EXPECT_EQ(plate.ElectronicsCode, c.electronics) << c.name;
            EXPECT_EQ(plate.MaxFrequency, c.maxFrequency) << c.name;
            EXPECT_TRUE(plate.ScaleImages) << c.name;
            EXPECT_TRUE(plate.DetectMessage.isEmpty()) << c.name;
            EXPECT_EQ(NBGetPlateAcq(), c.type);
            NBExit();
        }
        // The plate and the radio link go before the backends they use, so the next family does
        // not start on the electronics of this one.
        link::gPlate->Close();
        link::gBXEN15.reset();
        driverboard::installBackend(nullptr);
        ftdi::installBackend(nullptr);
    }
    EXPECT_TRUE(boxes_.isEmpty()) << qPrintable(boxes_.join('|'));
}

TEST_F(Detection, WhatEachFamilyReadsFromItsBoard)
{
    // A VHM board: its threshold, levels and versions; a recording's copy shares its handle.
    auto vhm = std::make_shared<sim::VhmBoardSim>(48);
    driverboard::installBackend(vhm);
    writeSettings("[PLATE]\nInterface=USB\nNAME=VHM48SNX\n");
    ASSERT_EQ(init(), 1);
    // Bound once and read again after the later starts, so the test relies on gPlate staying the
    // same object.
    const link::TPlate& plate = *link::gPlate;
    EXPECT_EQ(plate.Threshold, 6);
    // A VHM board fills the same globals as the walkway and counts as one module.
    EXPECT_EQ(link::gWalkThreshold, 6);
    EXPECT_EQ(link::gWalkModules, 1);
    EXPECT_EQ(link::gOffsetLevels[0], 180);
    EXPECT_EQ(link::gElectrodeLevels[0], 170);
    EXPECT_EQ(NBGetConfiguration(45), 103); // FPGA 1.03
    EXPECT_EQ(NBGetConfiguration(46), 204); // software 2.04
    EXPECT_EQ(NBScanSpeed(), 100);
    EXPECT_EQ(vhm->openPipeCount(), 1);
    link::TPlate copy;
    copy.Assign(plate);
    EXPECT_EQ(copy.Handle, plate.Handle);
    NBExit();
    link::gPlate->Close();
    // The copy is still in scope here and no pipe is open: it carries the handle without keeping
    // the board open.
    EXPECT_EQ(vhm->openPipeCount(), 0);

    // The walkway board: modules, generation, threshold and level sets from its memory.
    driverboard::installBackend(std::make_shared<sim::WalkwayBoardSim>(3, 2));
    writeSettings("[PLATE]\nInterface=USB\nNAME=LUMBRA\n");
    ASSERT_EQ(init(), 1);
    // Three modules of 4096 cells, 12288 in all.
    EXPECT_EQ(plate.CellCount, 3 * 64 * 64);
    EXPECT_EQ(link::gWalkModules, 3);
    EXPECT_EQ(link::gWalkGeneration, 2);
    EXPECT_TRUE(plate.LargeMemory);
    EXPECT_EQ(link::gWalkThreshold, 8);
    // One level for each of the three modules; the fourth entry has no module and stays 0.
    EXPECT_EQ(link::gOffsetLevels, (std::array<std::uint8_t, 4>{20, 21, 22, 0}));
    EXPECT_EQ(link::gElectrodeLevels, (std::array<std::uint8_t, 4>{190, 191, 192, 0}));
    EXPECT_EQ(NBTestPresencePlate(), 1);
    NBExit();
    link::gPlate->Close();

    // A radio board: its versions, and its load-cell coefficients with right and left exchanged.
    plugRadioBoard(15);
    writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n");
    ASSERT_EQ(init(), 1);
    // Packed as for the VHM board: 203 is version 2.03 and 131 is version 1.31.
    EXPECT_EQ(NBGetConfiguration(45), 203);
    EXPECT_EQ(NBGetConfiguration(46), 131);
    EXPECT_TRUE(plate.NewFirmware);
    float coefficients[4] = {};
    QString date;
    EXPECT_EQ(link::gPlate->ReadLoadCellCoefficients(coefficients, &date), 1);
    EXPECT_FLOAT_EQ(coefficients[0], 1.250f);
    EXPECT_FLOAT_EQ(coefficients[1], 1.234f);
    EXPECT_FLOAT_EQ(coefficients[2], 1.198f);
    EXPECT_EQ(date, "14/3/23");
}

TEST_F(Detection, FailuresGiveTheirCodeAndSayWhy)
{
    // Gives KOR38 its row, so that its case fails for want of electronics. Without the row it
    // would repeat the NOSUCH case and still pass, because both give -1.
    addPlate(1, "KOR38", 32, 32);
    QTcpServer closer; // accepts, then hangs up at once
    ASSERT_TRUE(closer.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&closer, &QTcpServer::newConnection, &closer, [&] {
        // One signal can stand for several waiting connections, so the queue is emptied. The
        // sockets are deleted later, once their pending events are done.
        while (QTcpSocket* s = closer.nextPendingConnection()) {
            s->close();
            s->deleteLater();
        }
    });
    // Declared outside the table so that its pipes can still be counted after the loop. It is a 48
    // by 48 board offered to a 40 by 40 model.
    std::shared_ptr<sim::VhmBoardSim> wrongSize;
    // The code tells how far the detection came: -1 when no usable board or network was found, -10
    // when the board is not of the configured type, -24 when it does not identify itself, -3 when
    // the link cannot be opened and -4 when an opened link stays silent.
    const struct {
        const char* what;
        const char* interfaceName;
        const char* name;
        std::function<void()> setUp;
        int code;
    } cases[] = {
        {"not in the catalogue", "USB", "NOSUCH", [] {}, -1},
        {"no electronics in this library", "USB", "KOR38", [] {}, -1},
        {"no driver board", "USB", "VHM48SNX", [] {}, -1},
        {"a board of another size", "USB", "VHM40PCB",
         [&] {
             wrongSize = std::make_shared<sim::VhmBoardSim>(48);
             driverboard::installBackend(wrongSize);
         },
         -1},
        {"no walkway board", "USB", "LUMBRA", [] {}, -1},
        {"no radio board", "USB", "BXEN15", [this] { ftdi::installBackend(std::make_shared<sim::SimFtdiBackend>()); }, -1},
        {"wrong board type", "USB", "BXEN15",
         [this] {
             // The board says 15 and the settings ask for 19.
             plugRadioBoard(15);
             writeSettings("[PLATE]\nCODE=19\n");
         },
         -10},
        {"identification unreadable", "USB", "BXEN15", [this] { plugRadioBoard(15)->silenceFor(10000); }, -24},
        {"link not opened", "USB", "BXEN15",
         [this] {
             // The board is plugged first, because that installs the plain backend; the wrapper
             // must replace it afterwards. The search then uses up the one open that succeeds, and
             // opening the link fails.
             plugRadioBoard(15);
             ftdi::installBackend(std::make_shared<OpensOnce>(usb));
         },
         -3},
        {"Wi-Fi board silent", "WIFI", "BXEN15", [&] { writeWifiSettings(closer.serverPort()); }, -4},
        {"Wi-Fi connection refused", "WIFI", "BXEN15", [&] { writeWifiSettings(freePort()); }, -3},
        {"Wi-Fi network not joined", "WIFI", "BXEN15",
         [&] {
             // The port is one that listens, so the missing network is the only thing that can
             // fail here.
             nmcli->joined = false;
             writeWifiSettings(closer.serverPort());
         },
         -1},
    };
    for (const auto& c : cases) {
        // Removes the CODE or the Wi-Fi port that the previous case wrote. It has to come before
        // setUp(), which may write its own.
        writeSettings("");
        c.setUp();
        EXPECT_EQ(detect(c.interfaceName, c.name), c.code) << c.what;
        EXPECT_FALSE(link::gPlate->Opened) << c.what;
        EXPECT_FALSE(link::gPlate->DetectMessage.isEmpty()) << c.what;
        link::gPlate->Close();
        link::gBXEN15.reset();
        driverboard::installBackend(nullptr);
        ftdi::installBackend(nullptr);
        // Undoes the one case that clears it, so that the order of the table does not matter.
        nmcli->joined = true;
    }
    // Shows that the case ran, and stops before the next line would use a null pointer.
    ASSERT_NE(wrongSize, nullptr);
    EXPECT_EQ(wrongSize->openPipeCount(), 0) << "a board of the wrong size is not kept open";
}

TEST_F(Detection, APlateTheUserMayNotOpenSaysHowToAllowIt)
{
    plugRadioBoard(15);
    ftdi::installBackend(std::make_shared<AccessRefused>(usb));
    writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n");
    // The start reports a failed detection as -5, without the finer codes that detect() returns,
    // so the reason is looked for in the message and in the log.
    EXPECT_EQ(init(), -5);
    EXPECT_FALSE(link::gPlate->Opened);
    EXPECT_TRUE(link::gPlate->DetectMessage.contains("ne peut pas être ouverte")) << qPrintable(link::gPlate->DetectMessage);
    EXPECT_TRUE(link::gPlate->DetectMessage.contains("règle udev"));
    EXPECT_TRUE(log().contains("droits d'accès au périphérique USB")) << qPrintable(log());
}

TEST_F(Detection, TheMultiplexerLibraryIsLoadedFromTheProgramFolder)
{
    // Both names are accepted in lower case. The two calls also set the kind and the model that
    // InitInterface() works on, as it takes no arguments.
    EXPECT_EQ(link::SetInterfaceKind("usb"), 2);
    EXPECT_EQ(link::FindModelIndex("snx4848s"), 7);
    // The multiplexer library is not in the program folder yet, so the load fails and shows one
    // box.
    EXPECT_EQ(link::InitInterface(), -4);
    EXPECT_EQ(boxes_, QStringList{"HmMuxUsb load error"});
    EXPECT_EQ(detect("USB", "SNX4848S"), -1);

    installFakeMux();
    // The same call succeeds once the library is there: the earlier failure is not remembered.
    ASSERT_EQ(link::InitInterface(), 1);
    // The template argument is the type of the named function and has to match it. With the plate
    // set absent, the library loads but detection gives -5 instead of the -1 above.
    fakeMux<void (*)(int)>("fakemuxSetPresent", 0);
    EXPECT_EQ(link::gPlate->Detect("SNX4848S", *plates), -5);
    EXPECT_FALSE(link::gPlate->Opened);
    fakeMux<void (*)(int)>("fakemuxSetPresent", 1);
    EXPECT_EQ(link::gPlate->Detect("SNX4848S", *plates), 1);
    // Taken once the plate is open. An unchanged count after the next Detect() shows that it did
    // not test the hardware again.
    const int tests = fakeMux<int (*)()>("fakemuxTestCount");
    // Already open: accepted as it is.
    EXPECT_EQ(link::gPlate->Detect("SNX4848S", *plates), 1);
    EXPECT_EQ(fakeMux<int (*)()>("fakemuxTestCount"), tests);
    EXPECT_EQ(NBTestPresencePlate(), 1);
    fakeMux<void (*)(int)>("fakemuxSetPresent", 0);
    EXPECT_EQ(NBTestPresencePlate(), 0);
}

TEST_F(Detection, AnInterfaceWithoutALinkForTheModelIsRefused)
{
    link::SetInterfaceKind("WIFI");
    // The VHM boards have no Wi-Fi link, while the BXEN15 used below has one.
    link::FindModelIndex("VHM48SNX");
    EXPECT_EQ(link::InitInterface(), -1);
    EXPECT_EQ(boxes_, QStringList{"Type interface inconnue\n\rUnkown interface type"});
    // Kind and model are set again, so the second try does not depend on what the refusal left
    // behind.
    link::SetInterfaceKind("WIFI");
    link::FindModelIndex("BXEN15");
    EXPECT_EQ(link::InitInterface(), 1);
    ASSERT_NE(link::gBXEN15, nullptr);
    EXPECT_TRUE(link::gBXEN15->IsWifi);
}

TEST_F(Detection, TheSimulatorSettingMakesTheStartFindThePlate)
{
    // No board is plugged in this test; Simulator=1 alone provides the one that answers.
    writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\nSimulator=1\n");
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(NBGetPlateAcq(), 15);
    // Columns and rows come back packed in a single integer.
    EXPECT_EQ(NBGetConfiguration(50), lib::PackHalves(48, 48));
    EXPECT_EQ(NBTestPresencePlate(), 8);
    NBExit();

    // Without it no electronics answer: the plate is known but not open, and the library works.
    writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n");
    EXPECT_EQ(init(), -5);
    EXPECT_FALSE(link::gPlate->Opened);
    EXPECT_EQ(NBGetPlateAcq(), 15);
    EXPECT_EQ(NBGetFilter(), 7);
    EXPECT_EQ(NBGetUsbFilter(), NBGetFilter());
    // Only the sign matters here: a negative result means that no plate answered.
    EXPECT_LT(NBTestPresencePlate(), 0);
    EXPECT_EQ(NBChangeWifiParam("PLATE", 3), -1);
    EXPECT_EQ(NBScanSpeed(), 0);
    // Only the low byte of the value is kept: 0x1234 reads back as 0x34.
    EXPECT_EQ(NBSetFilter(0, 0x1234), 1);
    EXPECT_EQ(NBGetFilter(), 0x34);
    EXPECT_EQ(NBGetConfiguration(39), lib::kInterfaceVersion);
    EXPECT_TRUE(boxes_.isEmpty()) << "a detection that does not wait shows nothing";
}

TEST_F(Detection, TheSimulatedPlateOnWifiNeedsNoNetworkJoin)
{
    // A port found free just before keeps the simulated board away from one that is already in
    // use.
    writeSettings("[PLATE]\nInterface=WIFI\nNAME=BXEN15\nSimulator=1\n[wifi]\nsvr_port=" +
                  QByteArray::number(freePort()) + "\n");
    ASSERT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
    // Both counters must stay at 0: no network is joined at the start, so none may be left at
    // exit.
    EXPECT_EQ(nmcli->connects, 0);
    EXPECT_EQ(link::gPlate->CellCount, 48 * 48);
    EXPECT_EQ(NBTestPresencePlate(), 1);
    EXPECT_EQ(NBExit(), 1);
    EXPECT_EQ(nmcli->disconnects, 0);
}
