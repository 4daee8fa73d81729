// Posturo.db series: stored as they are, loaded into the current series with the platform pairs
// checked, or into a posturology slot with their curves; a refused series changes nothing.
#include "engine/storage/storagetestutil.h"

#include "library/base/globals.h"
#include "library/forms/libforms.h"
#include "library/base/settings.h"
#include "platform/os/paths.h"
#include "support/testenv.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace norv;
using namespace norv::engine;

using StoragePosturo = norv::test::StorageFixture;

// Packs the values as 4-byte little-endian floats whatever the host's byte order, which is the
// form series have in PostSamples and in the row. The array gets its full size first because the
// conversion writes straight into its memory.
QByteArray Floats(const std::vector<float>& values)
{
    QByteArray out(qsizetype(values.size()) * 4, '\0');
    for (std::size_t i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], out.data() + i * 4);
    return out;
}

// The index counts floats, not bytes, and is not checked against the length. The platform's x of
// sample 1 is float 1 * 8 + 6 = 14, at byte 56.
float FloatAt(const QByteArray& series, int index) { return qFromLittleEndian<float>(series.constData() + index * 4); }

TEST_F(StoragePosturo, PlatformValuesOutOfRangeOrNotANumberReadBackAsZero)
{
    // Coupled mode: four pairs per sample, the platform's last (floats 6 and 7).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y, wantX, wantY;
    };
    // Each coordinate is judged by itself: 250 becomes 0 while the 10 beside it stays. 200 and
    // -200 are still in range.
    const Case cases[] = {{250, 10, 0, 10}, {10, -250, 10, 0},  {nan, 5, 0, 5},
                          {5, nan, 5, 0},   {inf, -inf, 0, 0}, {200, -200, 200, -200}};
    // Every case becomes one sample of eight floats, 32 bytes, so the six cases make 192 bytes.
    // The leading 250s are out of the platform's range on purpose, to show that the check leaves
    // other pairs alone.
    std::vector<float> values;
    for (const Case& c : cases)
        values.insert(values.end(), {250, 250, 1, 2, 3, 4, c.x, c.y});
    acqui().PostSamples = Floats(values);
    acqui().Situation = "0000000";
    const std::int32_t id = acqui().SavePosturoToTable(posturo());
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column(id, "Data", "Posturo").toByteArray(), Floats(values)); // stored as given

    // Emptied so that the values checked below can only come from the row. Slot 0xFF loads into
    // PostSamples, the current series.
    acqui().PostSamples.clear();
    ASSERT_EQ(acqui().LoadPosturo(id, posturo(), 0xFF), int(values.size()) * 4);
    const QByteArray& s = acqui().PostSamples;
    for (int k = 0; k < int(std::size(cases)); ++k) {
        EXPECT_EQ(FloatAt(s, k * 8), 250.0f) << "the plate's pairs are not the platform's";
        EXPECT_EQ(FloatAt(s, k * 8 + 6), cases[k].wantX) << k;
        EXPECT_EQ(FloatAt(s, k * 8 + 7), cases[k].wantY) << k;
    }
    EXPECT_EQ(acqui().Valid, 1);
}

TEST_F(StoragePosturo, ASeriesLoadsIntoItsSlotWithItsDescriptors)
{
    TAcqui& a = acqui();
    a.TypeAcq = kAcqCoupled;
    a.TypePatient = 2;
    a.CodeType = "ROMBERG";
    a.Situation = "1010000";
    a.Pointure = 42;
    a.Taille = 175;
    a.PostSamples = Floats(std::vector<float>(16, 1.5f));
    // The save takes the row's frequency and duration from this global object, not from the
    // recording.
    lib::gAcqCouplage->Frequency = 40;
    lib::gAcqCouplage->Duration = 25000;
    const std::int32_t id = a.SavePosturoToTable(posturo());
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column(id, "Frequence", "Posturo").toInt(), 40);
    EXPECT_EQ(Column(id, "Duree", "Posturo").toInt(), 25000);
    EXPECT_EQ(Column(id, "Pointure", "Posturo").toString(), "42");
    EXPECT_EQ(Column(id, "TypeAcq", "Posturo").toInt(), kAcqCoupled);
    EXPECT_EQ(a.ID_Acq, -1); // outside posturology mode the recording keeps its own identifier
    // A size with a decimal comma, as the text column can hold it. The load below gives 43, its
    // whole part.
    SetColumn(id, "Pointure", "43,5", "Posturo");

    // Static, so that the hook can write them without capturing anything.
    static double height;
    static int frequency;
    StorageHooks::ConvertSeries = [](const TAcqui&, const QByteArray& series, QByteArray& curves, double h, int f) {
        // The curves buffer arrives already as long as the series. The 'C' written into it is
        // looked for in PostCurves afterwards, which shows that the hook's result is what the slot
        // keeps.
        EXPECT_EQ(curves.size(), series.size());
        curves[0] = 'C';
        height = h;
        frequency = f;
    };
    // Values other than the stored ones, so that 40 and 25000 can only return through the load.
    lib::gAcqCouplage->Frequency = 10;
    lib::gAcqCouplage->Duration = 30000;
    a.Situation.clear();
    // Slots count from 1 and the arrays from 0, so slot 2 fills index 1. The result is the series
    // length in bytes, 16 * 4 = 64.
    ASSERT_EQ(a.LoadPosturo(id, posturo(), 2), 16 * 4);
    EXPECT_EQ(*a.PostRaw[1], Floats(std::vector<float>(16, 1.5f)));
    EXPECT_EQ(a.PostCurves[1]->at(0), 'C');
    EXPECT_EQ(a.PostIds[1], id);
    EXPECT_EQ(a.PostRates[1], 40);
    // The hook gets the height divided by 100: 175 becomes 1.75.
    EXPECT_DOUBLE_EQ(height, 1.75);
    EXPECT_EQ(frequency, 40);
    EXPECT_EQ(lib::gAcqCouplage->Frequency, 40);
    EXPECT_EQ(lib::gAcqCouplage->Duration, 25000);
    EXPECT_EQ(a.Situation, "1010000");
    // The digit is the first character of the situation, here the 1 of "1010000". A row without a
    // digit there is refused, as the next test shows.
    EXPECT_EQ(a.SituationDigit, 1);
    EXPECT_EQ(a.Pointure, 43);
    EXPECT_EQ(a.Taille, 175);
    EXPECT_EQ(a.TypePatient, 2);
    EXPECT_EQ(a.CodeType, "ROMBERG");

    a.CodeType.clear();
    EXPECT_EQ(a.LoadPosturoParams(id, posturo()), 1);
    EXPECT_EQ(a.CodeType, "ROMBERG");
    EXPECT_EQ(a.LoadPosturoParams(id + 1, posturo()), -1);
}

TEST_F(StoragePosturo, ARefusedSeriesChangesNothing)
{
    TAcqui& a = acqui();
    a.Situation = "0000000";
    a.PostSamples = Floats(std::vector<float>(8, 2.0f));
    const std::int32_t id = a.SavePosturoToTable(posturo());
    ASSERT_GT(id, 0);

    struct Case {
        const char* what;
        QString column;
        QVariant value;
        int slot;
        std::int32_t code;
    };
    // A case without a column leaves the row alone and asks for an identifier that does not exist.
    // Three floats are 12 bytes, less than one 32-byte sample. The two slot cases write back sound
    // data, so only the slot can cause their refusal.
    const Case cases[] = {
        {"no such row", QString(), QVariant(), 0xFF, -2},
        {"empty series", "Data", QByteArray(), 0xFF, -4},
        {"samples cut short", "Data", Floats({1, 2, 3}), 0xFF, -3},
        {"situation without its digit", "Situation", "X000000", 0xFF, -3},
        {"height that is no number", "Taille", "grand", 1, -3},
        {"slot beyond those of the mode", "Data", Floats(std::vector<float>(8, 2.0f)), 5, -3},
        {"slot 0", "Data", Floats(std::vector<float>(8, 2.0f)), 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.PostSamples = "kept";
        *a.PostRaw[0] = "kept";
        // A successful load sets Valid to 1, so starting from 0 reveals a load that went too far
        // before refusing.
        a.Valid = 0;
        a.Situation = "9";
        const bool change = !c.column.isEmpty();
        // The column's value is put back at the end of the round, so each case meets a row with a
        // single fault.
        const QVariant kept = change ? Column(id, c.column, "Posturo") : QVariant();
        if (change)
            SetColumn(id, c.column, c.value, "Posturo");
        EXPECT_EQ(a.LoadPosturo(change ? id : id + 100, posturo(), c.slot), c.code);
        EXPECT_EQ(a.PostSamples, "kept");
        EXPECT_EQ(*a.PostRaw[0], "kept");
        EXPECT_EQ(a.Valid, 0);
        EXPECT_EQ(a.Situation, "9");
        if (change)
            SetColumn(id, c.column, kept, "Posturo");
    }

    // The save applies the same rule of whole samples and stores no row for 12 bytes.
    a.PostSamples = Floats({1, 2, 3});
    EXPECT_EQ(a.SavePosturoToTable(posturo()), -1);
}

TEST_F(StoragePosturo, TheSensorLogFollowsItsSeries)
{
    const bool saved = lib::gSettings.saveSensor;
    lib::gSettings.saveSensor = true;
    const QString log = os::join(folder(), "sensor.log");
    norv::test::writeFile(log, "raw platform bytes\n");
    acqui().Situation = "0000000";
    const std::int32_t id = acqui().SavePosturoToTable(posturo());
    // Restored before the assertion, since a failed ASSERT leaves the test at once and the changed
    // setting would reach later tests.
    lib::gSettings.saveSensor = saved;
    ASSERT_GT(id, 0);
    // The log is moved, not copied: it is gone from its first folder and its bytes are found under
    // the series' identifier, such as Sensor/1.log for series 1.
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_EQ(norv::test::readFile(os::join(dataFolder(), "Sensor/" + QString::number(id) + ".log")),
              "raw platform bytes\n");
}

} // namespace
