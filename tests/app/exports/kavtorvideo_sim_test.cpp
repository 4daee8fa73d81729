// The folder export's videos, drawn by the library from a dynamic recording of the simulated plate;
// the last frame of each is kept as a PNG in the output folder ("analyses" beside the test program).
#include "analyses/simlibrary.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/exports/kavtorexport.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

using namespace norv::app;

namespace {

class KavtorVideo : public norv::test::SimulatedLibrary {
protected:
    // A one-second dynamic recording of the simulated plate, loaded in slot 1 as taken at 09:05:30,
    // the export going to the folder "dest".
    void recordAndLoad()
    {
        start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
        NBSetParamAcq(1, 1, 20);
        const int dynamic = NBCreate(1, 70, nullptr, 1, 0);
        ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
        scoped = std::make_unique<ScopedLibrary>(real);
        env.initDefine();
        MesureRow row;
        row.type = "D";
        row.mesTime = "09:05:30";
        ASSERT_EQ(m.LoadMesure(1, dynamic, row), TMesures::Loaded) << env.boxes.join('|').toStdString();
        m.CurSlot = 1;
        dest = env.path("dest");
        QDir().mkpath(dest);
        LinkPath = dest + "/";
    }

    // Let go as the test's own locals would, before the library stops.
    void TearDown() override
    {
        mesures.reset();
        scoped.reset();
        SimulatedLibrary::TearDown();
    }

    std::unique_ptr<ScopedLibrary> scoped;
    std::unique_ptr<TMesures> mesures =
        std::make_unique<TMesures>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    TMesures& m = *mesures;
    QString dest;
};

// The frames an AVI file says it holds: its main header's count and its index's entries.
std::pair<int, int> framesOf(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {-1, -1};
    const QByteArray d = f.readAll();
    if (d.left(4) != "RIFF" || d.mid(8, 4) != "AVI " || d.mid(24, 4) != "avih")
        return {-2, -2};
    const int idx = d.lastIndexOf("idx1");
    if (idx < 0)
        return {-3, -3};
    return {int(qFromLittleEndian<quint32>(d.constData() + 48)),
            int(qFromLittleEndian<quint32>(d.constData() + idx + 4) / 16)};
}

// The last frame of an AVI file, decoded.
QImage lastFrame(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray d = f.readAll();
    const int idx = d.lastIndexOf("idx1");
    const int movi = d.indexOf("movi");
    const quint32 entries = qFromLittleEndian<quint32>(d.constData() + idx + 4) / 16;
    if (idx < 0 || movi < 0 || entries == 0)
        return {};
    const char* e = d.constData() + idx + 8 + 16 * (entries - 1);
    const quint32 offset = qFromLittleEndian<quint32>(e + 8), size = qFromLittleEndian<quint32>(e + 12);
    return QImage::fromData(d.mid(movi + offset + 8, size), "JPG");
}

int notWhite(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 200;
    return n;
}

} // namespace

TEST_F(KavtorVideo, DynamicRecordingGivesOneVideoPerFootWithAFramePerImage)
{
    ASSERT_NO_FATAL_FAILURE(recordAndLoad());
    ASSERT_GT(m.Slots[1].NbImages, 0);

    env.write("exportcfg.xml", "<export><i name=\"dynamic video\" enable=\"1\"/><j name=\"track video\" enable=\"1\"/></export>");
    TKavtorExport e(m, KavtorRecord{});
    e.VideoPauseMs = 0;
    e.ExportDynamic();
    EXPECT_EQ(QDir(dest).entryList(QDir::Files, QDir::Name), (QStringList{"090530_VL.avi", "090530_VR.avi"}));
    const int frames = m.Slots[1].NbImages + 1;
    EXPECT_EQ(framesOf(dest + "/090530_VL.avi"), std::make_pair(frames, frames));
    EXPECT_EQ(framesOf(dest + "/090530_VR.avi"), std::make_pair(frames, frames));
    EXPECT_EQ(e.Written.size(), 2);
    // The global image closes each video, drawn at the video's size.
    for (const char* name : {"/090530_VL.avi", "/090530_VR.avi"}) {
        const QImage last = lastFrame(dest + name);
        ASSERT_EQ(last.size(), QSize(500, 500)) << name;
        EXPECT_GT(notWhite(last), 500) << name;
        last.save(QDir(out).filePath(QString(name).mid(1) + ".png"));
    }

    // A coupled capture gives no video.
    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    m.Slots[1].TypeMes = 'C';
    e.ExportDynamic();
    EXPECT_TRUE(QDir(dest).entryList(QDir::Files).isEmpty());
}

TEST_F(KavtorVideo, PicturesAreDrawnAtTheSizeTheSettingsAsk)
{
    ASSERT_NO_FATAL_FAILURE(recordAndLoad());
    env.write("exportcfg.xml", "<export><i name=\"dynamic carto\" enable=\"1\"><file_ext>bmp</file_ext>"
                               "<x_res>300</x_res><y_res>200</y_res></i></export>");
    TKavtorExport e(m, KavtorRecord{});
    e.ExportDynamic();
    // Once drawn at the plate's print size whatever was asked (thousands of pixels a side).
    EXPECT_EQ(QDir(dest).entryList(QDir::Files, QDir::Name), (QStringList{"090530_DL_car.bmp", "090530_DR_car.bmp"}));
    for (const char* name : {"/090530_DL_car.bmp", "/090530_DR_car.bmp"}) {
        const QImage picture(dest + name);
        EXPECT_EQ(picture.size(), QSize(300, 200)) << name;
        EXPECT_GT(notWhite(picture), 50) << name;
    }
}

// The step pair's window hands over only the stored recording: its videos still play at the
// recording's rate, drawn as the main window's export draws them, and a video that cannot be
// written is said.
TEST_F(KavtorVideo, AStoredRecordingPlaysAtItsRateAndAFailureIsSaid)
{
    ASSERT_NO_FATAL_FAILURE(recordAndLoad());
    env.boxes.clear();
    const int recording = m.Slots[1].Handle;
    const int rate = NBGetFreq(recording);
    ASSERT_GT(rate, 0);
    env.write("exportcfg.xml", "<export><i name=\"dynamic video\" enable=\"1\"/></export>");
    TMesures pair(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    SetExportedDynamic(pair, 1, recording, "10:00:00");
    TKavtorExport e(pair, KavtorRecord{});
    e.VideoPauseMs = 0;
    e.ExportDynamic();
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('|').toStdString();
    for (const char* name : {"/100000_VL.avi", "/100000_VR.avi"}) {
        QFile f(dest + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray d = f.read(256);
        // The main header's microseconds per frame, and the stream header's rate over its scale.
        EXPECT_EQ(qFromLittleEndian<quint32>(d.constData() + 32), quint32(1000000 / rate)) << name;
        const int strh = d.indexOf("strh");
        ASSERT_GT(strh, 0);
        EXPECT_EQ(qFromLittleEndian<quint32>(d.constData() + strh + 8 + 24) /
                      double(qFromLittleEndian<quint32>(d.constData() + strh + 8 + 20)),
                  double(rate))
            << name;
    }

    // Drawn as the main window's export of the same recording, loaded, draws it.
    TKavtorExport loaded(m, KavtorRecord{});
    loaded.VideoPauseMs = 0;
    loaded.ExportDynamic();
    for (const char* foot : {"L", "R"}) {
        const QImage mine = lastFrame(dest + "/100000_V" + foot + ".avi");
        EXPECT_FALSE(mine.isNull()) << foot;
        EXPECT_EQ(mine, lastFrame(dest + "/090530_V" + foot + ".avi")) << foot;
    }

    pair.Slots[1].Frequency = 0;
    pair.Slots[1].MesTime = "10:01:00";
    e.ExportDynamic();
    ASSERT_EQ(env.boxes.size(), 2);
    EXPECT_EQ(env.boxes[0], "La vidéo " + QDir::toNativeSeparators(dest + "/100100_VL.avi") +
                                " n'a pas pu être enregistrée : taille ou cadence de la vidéo invalide");
    EXPECT_FALSE(QFileInfo::exists(dest + "/100100_VL.avi"));
}

// One image of the recording asked for: both feet's pictures of it, at the size asked.
TEST_F(KavtorVideo, AnImageAskedForGivesBothPictures)
{
    ASSERT_NO_FATAL_FAILURE(recordAndLoad());
    env.write("exportcfg.xml", "<export><i name=\"dynamic iso\" enable=\"1\"><file_ext>bmp</file_ext>"
                               "<img_number>3</img_number></i></export>");
    TKavtorExport e(m, KavtorRecord{});
    e.ExportDynamic();
    EXPECT_EQ(QDir(dest).entryList(QDir::Files, QDir::Name),
              (QStringList{"090530_DL_iso_003.bmp", "090530_DR_iso_003.bmp"}));
    for (const char* name : {"/090530_DL_iso_003.bmp", "/090530_DR_iso_003.bmp"})
        EXPECT_EQ(QImage(dest + name).size(), QSize(400, 400)) << name;
}
