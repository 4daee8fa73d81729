#pragma once
// Helpers of the radio-board tests: a simulated plate on USB or Wi-Fi with its link, and the images
// the simulated board is expected to send.
#include "library/link/bxen15.h"
#include "sim/ftdisim.h"
#include "sim/subjectcue.h"
#include "sim/wifiserver.h"

#include <memory>
#include <vector>

namespace norv::test {

// The image the board sends as image number `index` of a recording (or of an immediate measure) at
// `frequency`.
inline std::vector<std::uint8_t> expectedImage(const sim::RadioBoardConfig& config, long long index, int frequency,
                                               bool recording = true)
{
    const sim::SceneGenerator scene(sim::RadioBoard::sceneOf(config, recording));
    std::vector<std::uint8_t> image(std::size_t(scene.cells()));
    scene.renderFrame(index, frequency, image.data());
    return image;
}

// True when `image` is the board's image of tag `tag` (the image number modulo 256) within the
// first 1024 images of an immediate measure.
inline bool isImageOfTag(const sim::RadioBoardConfig& config, int tag, int frequency, const std::vector<std::uint8_t>& image)
{
    for (long long index = tag; index < 1024; index += 256)
        if (expectedImage(config, index, frequency, false) == image)
            return true;
    return false;
}

inline std::array<std::uint16_t, 3> expectedLoadCells(const sim::RadioBoardConfig& config, long long index, int frequency,
                                                      bool recording = true)
{
    return sim::SceneGenerator(sim::RadioBoard::sceneOf(config, recording)).loadCells(double(index) / frequency);
}

// A plate on the simulated FTDI devices.
struct UsbPlate {
    explicit UsbPlate(const sim::RadioBoardConfig& config = sim::RadioBoardConfig::forType(15))
        : backend(std::make_shared<sim::SimFtdiBackend>()), board(std::make_shared<sim::RadioBoard>(config)),
          link(std::make_unique<link::TBXEN15>(backend))
    {
        backend->addBoard(board);
    }
    // Finds the board and opens it: the board type or a negative code.
    int open(int expectedType = -1)
    {
        const int index = link->FindUsbDevice(expectedType);
        return index < 0 ? index : link->OpenUsb(index);
    }

    std::shared_ptr<sim::SimFtdiBackend> backend;
    std::shared_ptr<sim::RadioBoard> board;
    std::unique_ptr<link::TBXEN15> link;
};

// A plate behind the simulated Wi-Fi server on a free loopback port.
struct WifiPlate {
    explicit WifiPlate(const sim::RadioBoardConfig& config = sim::RadioBoardConfig::forType(15))
        : board(std::make_shared<sim::RadioBoard>(config)), server(std::make_unique<sim::RadioBoardWifiServer>(board)),
          link(std::make_unique<link::TBXEN15>())
    {
        listening = server->start(0);
        link->SetServerAddress("127.0.0.1");
        link->SetServerPort(server->port());
    }
    ~WifiPlate()
    {
        link.reset();
        server.reset();
    }
    // Connects and waits for the board information: the image size (-1, 999 on failure).
    int connect()
    {
        link->OpenWifi();
        return link->WaitWifiMatrix(10000);
    }

    bool listening = false;
    std::shared_ptr<sim::RadioBoard> board;
    std::unique_ptr<sim::RadioBoardWifiServer> server;
    std::unique_ptr<link::TBXEN15> link;
};

} // namespace norv::test
