#pragma once
// A program folder whose plate is a radio board of one type on the simulated FTDI device (not the
// seeded simulator: the benchmark keeps the board to count or time it), with the library started
// on it and drawing into a square box.
#include "library/face/lifecycle.h"
#include "library/face/norvbox.h"
#include "platform/ftdi/ftdi.h"
#include "platform/paint/paintbox.h"
#include "sim/ftdisim.h"
#include "sim/radioboard.h"
#include "app/data/seed.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace norv::bench {

struct RadioRig {
    QTemporaryDir dir;
    std::shared_ptr<sim::RadioBoard> board;
    std::shared_ptr<sim::SimFtdiBackend> usb = std::make_shared<sim::SimFtdiBackend>();
    paint::PaintBox box;
    bool ready = false;

    // `settings` go into the library's settings after the plate's own section.
    RadioRig(int boardType, sim::SceneKind scene, const QString& settings, int side)
    {
        QString error;
        if (!app::SeedDataFolder(dir.path(), "BXEN15", &error))
            qFatal("%s", qPrintable(error));
        QFile ini(dir.path() + "/NORVBOX.INI");
        if (!ini.open(QIODevice::WriteOnly))
            qFatal("no settings");
        ini.write((QString("[PLATE]\nInterface=USB\nNAME=BXEN15\nCODE=%1\n").arg(boardType) + settings).toUtf8());
        ini.close();
        qputenv("NORV_HOME", dir.path().toUtf8());
        lib::SetProgramFolder(dir.path());
        auto config = sim::RadioBoardConfig::forType(boardType);
        config.scene.kind = scene;
        board = std::make_shared<sim::RadioBoard>(config);
        usb->addBoard(board);
        ftdi::installBackend(usb);
        box.resize(side, side);
        ready = NBInit(0, -1, "ZRDATA", 3) == 1;
        NBInitDraw(box.handle(), 0, 0, std::uint16_t(side), std::uint16_t(side));
    }
    ~RadioRig()
    {
        NBExit();
        ftdi::installBackend(nullptr);
    }
    RadioRig(const RadioRig&) = delete;
    RadioRig& operator=(const RadioRig&) = delete;
};

} // namespace norv::bench
