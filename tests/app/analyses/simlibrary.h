#pragma once
// The library started on a simulated plate in a program folder of its own, with a practice
// database, a host window and a paint box to draw into; everything is put back afterwards.
#include "appenv.h"

#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "library/posturo/plateposturo.h"
#include "norvbox.h"
#include "platform/db/database.h"
#include "platform/driverboard/driverboard.h"
#include "platform/paint/paintbox.h"
#include "platform/winmsg/winmsg.h"
#include "sim/simulatedplate.h"
#include "sim/simulatedplatform.h"
#include "sim/walkwaysim.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace norv::test {

class SimulatedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.makeDatabase();
        folder = env.path("DATA");
        ASSERT_TRUE(norv::db::Aliases().add("ZRDATA", folder));
        norv::lib::SetProgramFolder(env.path(""));
        out = QDir(QCoreApplication::applicationDirPath()).filePath("analyses");
        QDir().mkpath(out);
    }
    void TearDown() override
    {
        if (started)
            NBExit();
        // The simulators go before the process ends, as the library's own runs leave them.
        if (norv::posturo::gPlatePosturo)
            norv::posturo::gPlatePosturo->ClosePort();
        norv::sim::releaseSimulatedPlatform();
        if (norv::link::gPlate) {
            norv::link::gPlate->Close();
            *norv::link::gPlate = norv::link::TPlate{};
        }
        norv::sim::releaseSimulatedPlate();
        norv::driverboard::installBackend(nullptr);
        norv::db::closeConnection(folder);
    }
    // Starts the library with these library settings and options.
    void start(const QByteArray& settings, int options = 0)
    {
        env.write("NORVBOX.INI", settings);
        norv::db::closeConnection(folder);
        ASSERT_EQ(NBInit(0, host.handle(), "ZRDATA", options), 1);
        started = true;
        box.resize(240, 240);
        NBInitDraw(box.handle(), 0, 0, 240, 240);
    }

    AppEnv env;
    QString folder, out;
    bool started = false;
    app::LibraryApi real;
    QObject context;
    norv::winmsg::Window host{&context, [](std::uint32_t, norv::winmsg::Param, norv::winmsg::Param) {
                                  return norv::winmsg::Param(0);
                              }};
    norv::paint::PaintBox box;
};

// The library started on the simulated walkway.
class SimulatedWalkway : public SimulatedLibrary {
protected:
    void SetUp() override
    {
        SimulatedLibrary::SetUp();
        board = std::make_shared<norv::sim::WalkwayBoardSim>(3, 2);
        norv::driverboard::installBackend(board);
        start("[PLATE]\nInterface=USB\nNAME=LUMBRA\n");
    }
    std::shared_ptr<norv::sim::WalkwayBoardSim> board;
};

} // namespace norv::test
