// Posturology and coupled recordings stored in a practice database, opened by the loaded-measurements
// model through the library itself: the result blocks come back filled.
#include "appenv.h"

#include "app/data/mesurerow.h"
#include "app/core/mesures.h"
#include "library/face/lifecycle.h"
#include "norvbox.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

#include <QDate>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

namespace {

constexpr int kPlate = 15; // 48 x 48 cells
// One byte per cell, so this is also the size in bytes of one image and the DimImage value stored
// with a recording.
constexpr int kCells = 48 * 48;

// `images` images plus the maximum image, a round print drifting one cell per image.
QByteArray DriftingPrints(int images)
{
    // Zero-filled, so cells outside the print stay 0. The extra block at the end stands in the
    // maximum image's place; it holds one more drifted print, not a cell-by-cell maximum.
    QByteArray bytes(qsizetype(images + 1) * kCells, '\0');
    for (int i = 0; i < images + 1; ++i)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // The centre runs from column 18 to 29, then starts again. With a radius under 10
                // the print spans columns 9 to 38 at most, so it never touches the plate's edge.
                // Image 11 is centred on 29, image 12 on 18 again.
                const int cx = 18 + i % 12;
                const int d = (x - cx) * (x - cx) + (y - 24) * (y - 24);
                if (d < 100)
                    bytes[i * kCells + y * 48 + x] = char(150 - d);
            }
    return bytes;
}

// Coupled samples: six header values, then the plate's centre and the platform's pair swaying.
QByteArray SwayingSamples(int count)
{
    // 32 bytes per sample: 24 header bytes left at zero, then x at offset 24 and y at 28, both
    // little-endian floats.
    QByteArray bytes(qsizetype(count) * 32, '\0');
    for (int i = 0; i < count; ++i) {
        const float x = float(3 * std::sin(i * 0.4)), y = float(5 * std::cos(i * 0.3));
        qToLittleEndian(x, bytes.data() + i * 32 + 24);
        qToLittleEndian(y, bytes.data() + i * 32 + 28);
    }
    return bytes;
}

class StoredPosturo : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.makeDatabase();
        folder = env.path("DATA");
        env.write("NORVBOX.INI", "[PLATE]\nInterface=USB\nNAME=BXEN15\n");
        ASSERT_TRUE(norv::db::Aliases().add("ZRDATA", folder));
        norv::lib::SetProgramFolder(env.path(""));
    }
    void TearDown() override
    {
        if (started)
            NBExit();
        norv::db::closeConnection(folder);
    }
    void start()
    {
        // The rows added so far went through this connection; it is closed before the library
        // opens the same folder under its alias.
        norv::db::closeConnection(folder);
        // No plate answers here (-5): stored recordings still load.
        const int init = NBInit(0, 77, "ZRDATA", 0);
        ASSERT_TRUE(init >= 0 || init == -5) << init;
        // Reached for -5 too, so TearDown then calls NBExit. A failed assertion above returns
        // first and leaves the flag false.
        started = true;
    }
    int addSeries(const QByteArray& samples)
    {
        Table p(folder, "Posturo");
        EXPECT_TRUE(p.open() && p.append());
        p.setValue("TypeAcq", 4);
        p.setValue("ID_Pla", 0);
        p.setValue("Frequence", 20);
        // 50 ms per sample, in step with the frequency of 20: 40 samples give 2000.
        p.setValue("Duree", int(samples.size() / 32 * 50));
        p.setValue("TypePatient", 1);
        p.setValue("CodeType", "P1");
        p.setValue("Situation", "01");
        p.setValue("Pointure", "42");
        p.setValue("Taille", "175");
        p.setValue("Data", samples);
        EXPECT_TRUE(p.post()) << qPrintable(p.lastError());
        // The identifier is never set here; it is read back once the row has been posted.
        return p.asInteger("ID_Acq");
    }
    int addRecording(int kind, int images, int vp = 0)
    {
        Table d(folder, "Data");
        EXPECT_TRUE(d.open() && d.append());
        d.setValue("TypeAcq", kind);
        d.setValue("NbImages", images);
        // Ten coupled images at 5 last two seconds, the same as 40 samples at 20, so a recording
        // and its series cover the same time.
        d.setValue("Frequence", kind == 4 ? 5 : 10);
        d.setValue("DimImage", kCells);
        d.setValue("ID_Pla", kPlate);
        d.setValue("Poids", 70.0);
        // For a coupled recording this is the ID_Acq of its posturology series, so the series has
        // to be added first. A plate recording keeps 0.
        d.setValue("VP", vp);
        d.setValue("Data", DriftingPrints(images));
        d.setValue("Zipped", 0);
        EXPECT_TRUE(d.post()) << qPrintable(d.lastError());
        return d.asInteger("ID_Acq");
    }
    static MesureRow row(const char* kind, int vp = 0)
    {
        MesureRow r;
        r.type = kind;
        r.vp = vp;
        r.situation = "01";
        // A callback answering false would end a coupled load with NoHeight.
        r.completeHeight = [] { return true; };
        return r;
    }

    norv::test::AppEnv env;
    QString folder;
    bool started = false;
    LibraryApi real;
};

TEST_F(StoredPosturo, CoupledAndPlateRecordingsOpenWithTheirResults)
{
    const int series = addSeries(SwayingSamples(40));
    const int coupled = addRecording(4, 10, series);
    const int plate = addRecording(2, 12);
    start();
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

    ASSERT_EQ(m.LoadMesure(2, coupled, row("C", series)), TMesures::Loaded) << env.boxes.join('|').toStdString();
    EXPECT_EQ(m.Slots[2].TypeMes, 'C');
    // PostHandles counts from 0 and slots from 1: slot 2 has its series at index 1.
    EXPECT_EQ(m.PostHandles[1], series);
    EXPECT_GT(m.Slots[2].PostResults[0], 0.0f) << "path length";
    EXPECT_GT(m.Slots[2].PostResults[1], 0.0f) << "surface";
    EXPECT_NE(m.Slots[2].PostResults[11], 0.0f) << "mean X";
    float spectrum = 0;
    for (float v : m.Slots[2].CalcResults)
        spectrum += std::fabs(v);
    EXPECT_GT(spectrum, 0.0f);

    ASSERT_EQ(m.LoadMesure(1, plate, row("P")), TMesures::Loaded) << env.boxes.join('|').toStdString();
    EXPECT_GT(m.Slots[1].PostResults[0], 0.0f) << "the print's path";
    EXPECT_GT(m.Slots[1].PostResults[6], 0.0f) << "lateral range";

    // A series with a value beyond what a platform measures is refused; slot 2 keeps its own.
    QByteArray wild = SwayingSamples(40);
    // Overwrites the x of sample 7 alone, at byte 248; one bad value is enough to have the whole
    // series refused.
    qToLittleEndian(5000.0f, wild.data() + 7 * 32 + 24);
    const int wildSeries = addSeries(wild);
    const int wildRecording = addRecording(4, 10, wildSeries);
    EXPECT_EQ(m.LoadMesure(3, wildRecording, row("C", wildSeries)), TMesures::PostLoadFailed);
    EXPECT_EQ(env.boxes.last(), "Erreur LoadDataPost : -2");
    EXPECT_FALSE(m.IsLoaded(3));
    EXPECT_EQ(m.PostHandles[2], 0);
    float again[48] = {}, block2[46] = {};
    // Asked of the library directly, past the model: the first series must still compute after the
    // refused load, while the refused one answers -2.
    EXPECT_EQ(real.CalculPost(series, 0, again, block2), 1) << "the library's slots were handed back";
    EXPECT_EQ(real.CalculPost(wildSeries, 0, again, block2), -2);
}

} // namespace
