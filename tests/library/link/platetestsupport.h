#pragma once
// A program folder whose plate is one of the simulated electronics: radio boards on the simulated
// FTDI devices or behind a Wi-Fi server on the loopback address (the plate network joined through
// a fake NetworkManager), driver boards and the walkway board behind the simulated driver, and the
// multiplexer library's stand-in copied into the folder.
#include "library/link/bxen15.h"
#include "library/link/muxlink.h"
#include "library/link/plate.h"
#include "library/link/wifinetwork.h"
#include "platform/db/table.h"
#include "platform/ftdi/ftdi.h"
#include "platform/mux/mux.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "sim/ftdisim.h"
#include "sim/simulatedplate.h"
#include "sim/wifiserver.h"
#include "support/libfixture.h"
#include "support/testenv.h"

#include <QFile>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace norv::test {

// Answers as nmcli does for one wireless adapter that sees (and may have joined) the plate network.
class FakeNmcli final : public os::ProcessRunner {
public:
    static constexpr const char* kAdapter = "Adaptateur de test";
    bool joined = true;       // the adapter is on the plate network
    bool joinsOnConnect = false;
    int connects = 0;
    int disconnects = 0;

    os::ProcessOutput run(const QString&, const QStringList& arguments, int) override
    {
        os::ProcessOutput out;
        out.started = true;
        out.exitCode = 0;
        if (arguments.endsWith("show"))
            out.standardOutput = QString("GENERAL.DEVICE:wlan9\nGENERAL.TYPE:wifi\nGENERAL.PRODUCT:%1\n"
                                         "GENERAL.STATE:%2 (state)\n")
                                     .arg(kAdapter)
                                     .arg(joined ? 100 : 30)
                                     .toUtf8();
        else
            out.standardOutput = joined ? "*:PLATE_SVR_0\n" : " :PLATE_SVR_0\n";
        return out;
    }
    bool start(const QString&, const QStringList& arguments) override
    {
        if (arguments.contains("connect")) {
            ++connects;
            if (joinsOnConnect)
                joined = true;
        } else if (arguments.contains("disconnect")) {
            ++disconnects;
        }
        return true;
    }
};

class PlateFixture : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        link::gPlateNetwork = link::TPlateNetwork(nmcli, [this](int ms, const std::function<bool()>& cancelled) {
            waits.push_back(ms);
            if (duringWait)
                duringWait();
            return !(cancelled && cancelled());
        });
    }
    void TearDown() override
    {
        plates.reset();
        LibraryFixture::TearDown();
        if (link::gPlate) {
            link::gPlate->Close();
            *link::gPlate = link::TPlate{};
        }
        link::gBXEN15.reset();
        link::gMux.reset();
        sim::releaseSimulatedPlate();
        driverboard::installBackend(nullptr);
        ftdi::installBackend(nullptr);
        mux::installBackend(nullptr);
        link::gPlateNetwork = link::TPlateNetwork();
        server.reset();
    }

    // The simulated FTDI devices, one board of the given type on them.
    std::shared_ptr<sim::RadioBoard> plugRadioBoard(int boardType)
    {
        auto board = std::make_shared<sim::RadioBoard>(sim::RadioBoardConfig::forType(boardType));
        usb = std::make_shared<sim::SimFtdiBackend>();
        usb->addBoard(board);
        ftdi::installBackend(usb);
        return board;
    }

    // A board behind a Wi-Fi server on a free loopback port, named in the settings.
    std::shared_ptr<sim::RadioBoard> wifiBoard(const QByteArray& extraSettings = {}, int boardType = 15)
    {
        auto board = std::make_shared<sim::RadioBoard>(sim::RadioBoardConfig::forType(boardType));
        server = std::make_unique<sim::RadioBoardWifiServer>(board);
        EXPECT_TRUE(server->start(0));
        writeWifiSettings(server->port(), extraSettings);
        return board;
    }

    void writeWifiSettings(quint16 port, const QByteArray& extraSettings = {})
    {
        writeSettings("[PLATE]\nInterface=WIFI\nNAME=BXEN15\n[wifi]\nsvr_ip_address=127.0.0.1\nsvr_port=" +
                      QByteArray::number(port) + "\n" + extraSettings);
        writeFile(os::join(folder(), "driversZR/wifi/zrwificfg.ini"),
                  QByteArray("[default]\nzrwifi=") + FakeNmcli::kAdapter + "\ninterface=wlan9\n");
    }

    // Copies the multiplexer library's stand-in into the program folder.
    void installFakeMux() { ASSERT_TRUE(QFile::copy(NORV_FAKEMUX, link::MuxLibraryPath())); }

    // Calls a control of the loaded stand-in.
    template <typename Fn, typename... Args>
    auto fakeMux(const char* name, Args... args)
    {
        void* handle = dlopen(QFile::encodeName(link::MuxLibraryPath()).constData(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr);
        auto fn = reinterpret_cast<Fn>(dlsym(handle, name));
        EXPECT_NE(fn, nullptr);
        // The plate's own reference keeps the library loaded after this one goes.
        dlclose(handle);
        return fn(args...);
    }

    // Prepares the interface of the settings' plate as the settings reader does, then detects it on
    // a catalogue table of the practice database.
    int detect(const QString& interfaceName, const QString& name)
    {
        link::SetInterfaceKind(interfaceName);
        link::FindModelIndex(name);
        link::InitInterface();
        if (!plates) {
            plates = std::make_unique<db::Table>(dataFolder(), "Plates");
            EXPECT_TRUE(plates->open());
        }
        return link::gPlate->Detect(name, *plates);
    }

    std::shared_ptr<FakeNmcli> nmcli = std::make_shared<FakeNmcli>();
    std::vector<int> waits;
    std::function<void()> duringWait;
    std::shared_ptr<sim::SimFtdiBackend> usb;
    std::unique_ptr<sim::RadioBoardWifiServer> server;
    std::unique_ptr<db::Table> plates;
};

} // namespace norv::test
