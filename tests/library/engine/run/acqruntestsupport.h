#pragma once
// A program folder ready for acquisition runs: a plate on its simulator, the library started with
// a host window that records the messages it gets, and a paint box as the drawing window. The host
// acts during a run the way a real one does, from timers on its GUI thread.
#include "link/platetestsupport.h"

#include "library/engine/recording/acqui.h"
#include "library/base/globals.h"
#include "library/base/hostmessages.h"
#include "library/face/norvbox.h"
#include "platform/paint/paintbox.h"
#include "platform/winmsg/winmsg.h"
#include "sim/scene.h"
#include "sim/vhmsim.h"

#include <QObject>
#include <QTimer>
#include <cmath>
#include <vector>

namespace norv::test {

struct HostMessageSeen {
    std::uint32_t msg;
    winmsg::Param wParam, lParam;
};

// A pressure image's centre of pressure (column, row), over the cells above `floor`.
struct CentreOfPressure {
    double column = 0, row = 0;
    bool loaded = false;
};
inline CentreOfPressure CentreOf(const std::uint8_t* image, int columns, int rows, int floor = 10)
{
    double sum = 0, sx = 0, sy = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (int v = image[r * columns + c]; v > floor) {
                sum += v;
                sx += double(v) * c;
                sy += double(v) * r;
            }
    if (sum == 0)
        return {};
    return {sx / sum, sy / sum, true};
}

class RunFixture : public PlateFixture {
protected:
    void SetUp() override
    {
        PlateFixture::SetUp();
        host = std::make_unique<winmsg::Window>(&context, [this](std::uint32_t msg, winmsg::Param w, winmsg::Param l) {
            seen.push_back({msg, w, l});
            if (onMessage)
                onMessage(msg);
            return winmsg::Param(0);
        });
        box.resize(240, 240);
    }
    void TearDown() override
    {
        timers.clear();
        PlateFixture::TearDown();
    }

    // A radio board with the scene given, over the simulated FTDI devices or behind a Wi-Fi server.
    std::shared_ptr<sim::RadioBoard> radioBoard(bool wifi, sim::SceneKind scene, const QByteArray& extra = {})
    {
        auto config = sim::RadioBoardConfig::forType(15);
        config.scene.kind = scene;
        board = std::make_shared<sim::RadioBoard>(config);
        if (wifi) {
            server = std::make_unique<sim::RadioBoardWifiServer>(board);
            EXPECT_TRUE(server->start(0));
            writeWifiSettings(server->port(), extra);
        } else {
            usb = std::make_shared<sim::SimFtdiBackend>();
            usb->addBoard(board);
            ftdi::installBackend(usb);
            writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n" + extra);
        }
        return board;
    }

    std::shared_ptr<sim::VhmBoardSim> driverBoard(const QByteArray& extra = {})
    {
        auto vhm = std::make_shared<sim::VhmBoardSim>(48);
        driverboard::installBackend(vhm);
        writeSettings("[PLATE]\nInterface=USB\nNAME=VHM48SNX\n" + extra);
        return vhm;
    }

    // NBInit with the host window, and the paint box as the drawing window.
    int start(int options = 3)
    {
        const int r = NBInit(0, host->handle(), "ZRDATA", options);
        NBInitDraw(box.handle(), 0, 0, 240, 240);
        return r;
    }

    // Runs `action` after `ms` on the GUI thread, as a host's timer would.
    void after(int ms, std::function<void()> action)
    {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, std::move(action));
        timer->start(ms);
        timers.push_back(std::move(timer));
    }

    int rows(const char* table)
    {
        db::Table t(dataFolder(), table);
        EXPECT_TRUE(t.open());
        int n = 0;
        for (bool more = t.first(); more; more = t.next())
            ++n;
        return n;
    }

    int count(std::uint32_t msg) const
    {
        int n = 0;
        for (const auto& m : seen)
            n += m.msg == msg ? 1 : 0;
        return n;
    }

    // The stored images of a recording (maximum images excluded).
    std::vector<std::uint8_t> stored(int id)
    {
        const int n = NBLoadData(id, nullptr);
        EXPECT_GT(n, 0);
        std::vector<std::uint8_t> images(std::size_t(std::max(n, 0)) * std::size_t(std::max(NBSize(id), 0)));
        NBLoadData(id, images.data());
        return images;
    }

    QObject context;
    std::unique_ptr<winmsg::Window> host;
    paint::PaintBox box;
    std::vector<HostMessageSeen> seen;
    std::function<void(std::uint32_t)> onMessage;
    std::shared_ptr<sim::RadioBoard> board;
    std::vector<std::unique_ptr<QTimer>> timers;
};

} // namespace norv::test
