// The drift monitor: the rolling record of section [Old] and its two stages, the drift log and its
// channel figures, and the compensation decision of every load.
#include "engine/storage/storagetestutil.h"

#include "library/base/globals.h"
#include "library/base/settings.h"
#include "library/engine/drift/drift.h"
#include "library/face/norvbox.h"
#include "library/link/plate.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QLocale>
#include <cmath>
#include <cstring>

using namespace norv;
using engine::TAcqui;
using norv::test::kPlate8;
using norv::test::StorageFixture;

namespace {

// The type the link plate gets in SetUp. A recording on a kPlate8 plate stays uncompensated even
// on the ageing date, as the load test further down checks.
constexpr int kAgingPlate = 7;
const QDate kToday(2026, 3, 14);

// Has static storage because the Platform hook is a lambda without captures that hands out its
// address. Tests fill in offsets and channels before they log.
engine::DriftPlatform gStub;

// Gives each test a small ageing plate, a fixed date, a stub platform and its own settings, so
// that a check depends only on the [Old] section and on the drift built into the recording.
// Everything global that SetUp replaces is kept in a member and put back by TearDown.
class Drift : public StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        // The seeded plate of that type, made small.
        QSqlQuery q(data().database());
        // The stored plate must have the 8 x 8 cells of the recordings made below, and the row
        // count check stops the test if the plate type is not seeded.
        ASSERT_TRUE(q.exec(QString("UPDATE Plates SET NbCapX = 8, NbCapY = 8, DimCapX = 8, DimCapY = 8 "
                                   "WHERE ID_Pla = %1").arg(kAgingPlate)));
        ASSERT_EQ(q.numRowsAffected(), 1);
        // The library's own hooks, set once as it loads, go back for the tests that follow.
        savedToday_ = engine::DriftHooks::Today;
        savedPlatform_ = engine::DriftHooks::Platform;
        engine::DriftHooks::Today = [] { return kToday; };
        engine::DriftHooks::Platform = [] { return static_cast<const engine::DriftPlatform*>(&gStub); };
        // The stub outlives each test, so it is emptied here to keep one test's channel values out
        // of the next one's log.
        gStub = {};
        saved_ = lib::gSettings;
        lib::gSettings.oldNoF = false;
        lib::gSettings.oldFlag1 = false;
        // The configured plate is moved out rather than copied; TearDown moves it back, which also
        // destroys the one made here.
        configured_ = std::move(link::gPlate);
        link::gPlate = std::make_unique<link::TPlate>();
        link::gPlate->PlateType = kAgingPlate;
    }
    void TearDown() override
    {
        engine::DriftHooks::Today = savedToday_;
        engine::DriftHooks::Platform = savedPlatform_;
        lib::gSettings = saved_;
        link::gPlate = std::move(configured_);
        StorageFixture::TearDown();
    }

    // Opened anew on each call, so a test reads what the library has just written to the settings
    // file.
    IniFile Ini() const { return IniFile(lib::SettingsFilePath()); }
    QString LogPath() const { return os::join(lib::gDataPath, engine::kDriftLogName); }
    // Empty lines are dropped, including the piece after the last line break, so the indices used
    // in the tests count filled lines only: 0 to 4 the counters, 5 and 6 the two dates, 7 the
    // header, 8 the first row. A log that does not exist gives an empty list.
    QStringList LogLines() const
    {
        QFile f(LogPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        lines.removeAll(QString());
        return lines;
    }

    // A coupled recording of `samples` samples on the 8 x 8 plate whose plate and platform centres
    // differ by `drift` millimetres in y.
    static std::unique_ptr<TAcqui> Coupled(double drift, int samples = 4)
    {
        auto a = Recording(engine::kAcqCoupled, kAgingPlate, 8, 2);
        a->Plate.DimCapX = a->Plate.DimCapY = 8;
        a->PairsPerSample = 4;
        a->HeaderValues = 6;
        // Plate centre at row 2 (16 mm); the platform's so that D = drift, never above it.
        const double offset = 8 * 8 * 0.5 + 11 - std::sqrt(120000.0) / 3;
        // With 8 cells of 8 mm the offset is 32 + 11 - 115.47 = -72.47, so a drift of 15 puts the
        // platform centre at y = 16 - 72.47 + 15 = -41.47.
        float y = float(16 + offset + drift);
        // Rounding to float may land just above the exact value, and a drift meant to be exactly
        // 15 would then count as over the threshold. One float step down keeps it at or below.
        if (double(y) > 16 + offset + drift)
            y = std::nextafter(y, -1000.0f);
        a->PostSamples.resize(qsizetype(samples) * 32);
        // The samples are all alike, so the centres come out the same however many samples are
        // averaged.
        for (int s = 0; s < samples; ++s) {
            // Four pairs of floats make the 32 bytes of a sample. The first two values are the
            // plate centre in cells, column 3 and row 2, which is 24 and 16 mm; the pair after the
            // six header values is the platform centre in millimetres, 10 and y.
            const float sample[8] = {3, 2, 1, 2, 5, 2, 10, y};
            std::memcpy(a->PostSamples.data() + s * 32, sample, 32);
        }
        return a;
    }

    // Writes the whole rolling record. The keys run from 1 to 8, so values[k] is slot k + 1, and
    // idx names the slot written last: a check moves it on before it writes.
    void Slots(const std::array<int, 8>& values, int idx, bool flag1 = false)
    {
        IniFile ini = Ini();
        for (int k = 0; k < 8; ++k)
            ini.writeInteger("Old", QString::number(k + 1), values[std::size_t(k)]);
        ini.writeInteger("Old", "idx", idx);
        ini.writeBool("Old", "flag1", flag1);
    }
    // A missing key reads as -1, which keeps it apart from a slot that holds 0.
    std::array<int, 8> SlotValues() const
    {
        std::array<int, 8> v{};
        const IniFile ini = Ini();
        for (int k = 0; k < 8; ++k)
            v[std::size_t(k)] = ini.readInteger("Old", QString::number(k + 1), -1);
        return v;
    }

    lib::LibrarySettings saved_;
    engine::DriftHooks::TodayFn savedToday_ = nullptr;
    engine::DriftHooks::PlatformFn savedPlatform_ = nullptr;
    std::unique_ptr<link::TPlate> configured_;
};

} // namespace

TEST_F(Drift, TheThresholdItselfIsNoDrift)
{
    // The comparison is strict and signed: 15.0 is no hit, 15.5 is one, and -40 is none despite
    // its size.
    const struct {
        double drift;
        int slot;
    } cases[] = {{15.0, 0}, {15.5, 1}, {-40.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drift);
        // The nines are neither of the values a check writes, so slot 3 shows that it was really
        // overwritten, with 0 as well as with 1. They do not count as hits either, so the single
        // hit of 15.5 leaves the recording uncompensated.
        Slots({9, 9, 9, 9, 9, 9, 9, 9}, 2);
        auto a = Coupled(c.drift);
        engine::CheckDrift(*a, true);
        EXPECT_NEAR(a->DriftY, c.drift, 1e-4);
        EXPECT_EQ(Ini().readInteger("Old", "idx", 0), 3);
        EXPECT_EQ(SlotValues()[2], c.slot);
        EXPECT_EQ(a->Compensated, 0);
    }
    // The slot after 8 is 1 again.
    Slots({0, 0, 0, 0, 0, 0, 0, 0}, 8);
    engine::CheckDrift(*Coupled(20), true);
    EXPECT_EQ(Ini().readInteger("Old", "idx", 0), 1);
    EXPECT_EQ(SlotValues()[0], 1);
}

TEST_F(Drift, OnlyALoggedComparisonMovesTheRecord)
{
    // Four hits are already there, so a drift of 40 would complete the fifth if this check were
    // recorded. The settings file must stay the same byte for byte, while DriftY is still worked
    // out.
    Slots({1, 1, 1, 1, 0, 0, 0, 0}, 4);
    const QString before = QString::fromUtf8([&] {
        QFile f(lib::SettingsFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    auto a = Coupled(40);
    engine::CheckDrift(*a, false);
    EXPECT_NEAR(a->DriftY, 40, 1e-4);
    QFile f(lib::SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), before);
    EXPECT_FALSE(QFile::exists(LogPath()));
}

TEST_F(Drift, TheFifthHitAgesThePlateAndRestartsTheRecord)
{
    // Four hits with a gap between them: the hits need not be consecutive. The check moves idx
    // from 5 to 6, and a drift of 16 makes slot 6 the fifth hit.
    Slots({1, 0, 1, 1, 1, 0, 0, 0}, 5);
    // Logging a static recording first means the log and its date lines exist before the check. It
    // raises the counters but adds no row, so the log ends with nine lines: five counters, two
    // dates, the header and the coupled row.
    ASSERT_TRUE(engine::LogDrift(*Recording(engine::kAcqStatic, kPlate8, 8, 1), 0, 0, 0, 0));
    auto a = Coupled(16);
    engine::CheckDrift(*a, true);
    EXPECT_EQ(a->Compensated, 1);
    const IniFile ini = Ini();
    EXPECT_TRUE(ini.readBool("Old", "flag1", false));
    EXPECT_EQ(lib::ReadShortDate(ini.readString("Old", "Date1")), kToday);
    // Reaching the first stage clears the slots and sets idx back to 1, so the second stage has to
    // collect its own five hits.
    EXPECT_EQ(ini.readInteger("Old", "idx", 0), 1);
    EXPECT_EQ(SlotValues(), (std::array<int, 8>{}));
    // The settings in memory must change along with the file, since later decisions in the same
    // run go by them.
    EXPECT_TRUE(lib::gSettings.oldFlag1);
    EXPECT_EQ(lib::gSettings.oldDate1, kToday);
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 9);
    EXPECT_EQ(lib::ReadShortDate(log[5]), kToday);
    EXPECT_EQ(log[6], "Date2");
}

TEST_F(Drift, TheSecondStageIsMarkedOnceAndKeepsTheRecord)
{
    // With flag1 set, hits are measured against this higher threshold: 31 passes 30 and fills slot
    // 5 as the fifth hit.
    Ini().writeInteger("Old", "seuil2", 30);
    Slots({1, 1, 1, 1, 0, 0, 0, 0}, 4, true);
    ASSERT_TRUE(engine::LogDrift(*Recording(engine::kAcqStatic, kPlate8, 8, 1), 0, 0, 0, 0));
    auto a = Coupled(31);
    engine::CheckDrift(*a, true);
    EXPECT_EQ(a->Compensated, 1);
    EXPECT_TRUE(Ini().readBool("Old", "flag2", false));
    EXPECT_EQ(SlotValues(), (std::array<int, 8>{1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(lib::ReadShortDate(LogLines()[6]), kToday);
    // Past the second stage nothing more is recorded; an early-stage drift still compensates.
    engine::CheckDrift(*Coupled(31), true);
    EXPECT_EQ(SlotValues(), (std::array<int, 8>{1, 1, 1, 1, 1, 0, 0, 0}));
    // A drift of 20 is below the second threshold of 30 but above the first of 15, and the first
    // is the one that decides compensation.
    auto b = Coupled(20);
    engine::CheckDrift(*b, true);
    EXPECT_EQ(b->Compensated, 1);
}

TEST_F(Drift, AMonitorSwitchedOffStillLogs)
{
    // The switch stops the rolling record, not the log: idx stays at 4 despite a drift of 50, yet
    // the total and the coupled counter both go up to 1.
    lib::gSettings.oldNoF = true;
    Slots({1, 1, 1, 1, 0, 0, 0, 0}, 4);
    engine::CheckDrift(*Coupled(50), true);
    EXPECT_EQ(Ini().readInteger("Old", "idx", 0), 4);
    EXPECT_EQ(SlotValues(), (std::array<int, 8>{1, 1, 1, 1, 0, 0, 0, 0}));
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 9);
    EXPECT_EQ(log[0], "1");
    EXPECT_EQ(log[4], "1");
}

TEST_F(Drift, TheLogCountsEveryKindAndDescribesCoupledRecordings)
{
    // The three offsets differ so that a swapped channel shows in the row. The G columns take
    // index 0, the C columns index 2 and the D columns index 1, hence 100, 300, 200 below.
    gStub.Offsets = {100, 200, 300};
    // Channel 0 holds more values than the recording has samples: only the first four count.
    auto values = [](std::initializer_list<std::uint16_t> v) {
        return QByteArray(reinterpret_cast<const char*>(std::data(v)), qsizetype(v.size() * 2));
    };
    gStub.Channels[0] = values({10, 40, 20, 30, 60000});
    gStub.Channels[1] = values({5, 5, 5, 7});
    gStub.Channels[2] = values({1, 2});
    for (std::uint8_t kind : {engine::kAcqStatic, engine::kAcqDynamic, engine::kAcqPosturo, engine::kAcqWalkway})
        ASSERT_TRUE(engine::LogDrift(*Recording(kind, kPlate8, 8, 2), 0, 0, 0, 0));
    auto a = Coupled(3.25);
    a->Frequence = 25;
    engine::CheckDrift(*a, true);

    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 9);
    // Five recordings in total, then the counters by kind. Coupled recordings share the last
    // counter with one of the other four kinds, which makes it 2.
    EXPECT_EQ(log.mid(0, 5), (QStringList{"5", "1", "1", "1", "2"}));
    EXPECT_EQ(log[7], "num;date;freq;videG;minG;moyG;maxG;videC;minC;moyC;maxC;videD;minD;moyD;maxD;Xpodo;Ypodo;"
                      "Xpost;Ypost;deltaX;deltaY;filtre;erreurPied;erreurCalib;index;nomPat;numPat;heure;poidsFiche;"
                      "poidsCalc");
    const QStringList f = log[8].split(';');
    // The header names 30 columns but a row stops at "filtre", the 22nd.
    ASSERT_EQ(f.size(), 22);
    EXPECT_EQ(f[0], "5");
    EXPECT_EQ(lib::ReadShortDate(f[1]), kToday);
    // Means are whole numbers, rounded down: (10 + 40 + 20 + 30) / 4 = 25 without the 60000, (1 +
    // 2) / 2 gives 1, and 22 / 4 gives 5. A channel shorter than the recording is averaged over
    // the values it has.
    EXPECT_EQ(f.mid(2, 13), (QStringList{"25", "100", "10", "25", "40", "300", "1", "1", "2", "200", "5", "5", "7"}));
    EXPECT_EQ(f[15], os::formatFloat2(24.0));  // Xpodo: column 3 of 8 mm
    EXPECT_EQ(f[17], os::formatFloat2(10.0));  // Xpost
    EXPECT_EQ(f[19], os::formatFloat2(-14.0)); // deltaX
    EXPECT_EQ(f[20], os::formatFloat2(3.25));  // deltaY
    EXPECT_EQ(f[21], "0");
}

TEST(DriftDates, ADateWrittenUnderAnotherLocaleReadsBack)
{
    // The default locale is global to the process, so it is put back after the loop for the tests
    // that follow.
    const QLocale saved;
    for (const char* name : {"fr_FR", "en_US", "de_DE", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(lib::ReadShortDate(engine::DriftDateText(kToday)), kToday) << name;
        for (const char* text : {"14/03/2026", "2026-03-14", "14.03.2026"})
            EXPECT_EQ(lib::ReadShortDate(QString::fromLatin1(text)), kToday) << name << " " << text;
    }
    QLocale::setDefault(saved);
    EXPECT_FALSE(lib::ReadShortDate("hier").isValid());
}

TEST_F(Drift, AnExistingHeaderEndingWithTheHourIsKept)
{
    const struct {
        QByteArray header;
        bool kept;
    } cases[] = {{"num;date;heure", true}, {"num;date;poidsCalc", false}};
    // Only the header's last column decides: one ending in "heure" stays as it is, any other is
    // replaced. The counters of the existing file carry on in both cases, from 3 to 4.
    for (const auto& c : cases) {
        QFile f(LogPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("3\n3\n0\n0\n0\nDate1\nDate2\n" + c.header + "\n");
        f.close();
        ASSERT_TRUE(engine::LogDrift(*Recording(engine::kAcqStatic, kPlate8, 8, 1), 0, 0, 0, 0));
        const QStringList log = LogLines();
        EXPECT_EQ(log[0], "4");
        EXPECT_EQ(log[7] == QString::fromUtf8(c.header), c.kept) << log[7].toStdString();
    }
}

TEST_F(Drift, RecordingsOfTheAgedPlateLoadCompensatedFromTheirDayOn)
{
    lib::gSettings.oldFlag1 = true;
    lib::gSettings.oldDate1 = kToday;
    auto a = Recording(engine::kAcqPosturo, kAgingPlate, 8, 2);
    a->Images.fill('\0');
    for (int i = 0; i < 64; ++i)
        a->Images[i] = char(i < 32 ? 100 : 0);
    a->BuildMaxImages();
    const std::int32_t id = a->SaveToTable(data());
    auto other = Recording(engine::kAcqPosturo, kPlate8, 8, 2);
    const std::int32_t otherId = other->SaveToTable(data());
    // Recording dates are counted in days from 30 December 1899, with the time of day as the
    // fraction, so day + 0.5 is noon of the ageing day.
    const double day = QDate(1899, 12, 30).daysTo(kToday);

    // The date and the plate type must both match: the day before is too early, and the other
    // plate is left alone even on the day itself. The aged plate's row comes last because that
    // load stamps it for good.
    const struct {
        std::int32_t id;
        double date;
        int compensated;
    } cases[] = {{id, day - 1, 0}, {otherId, day, 0}, {id, day + 0.5, 1}};
    for (const auto& c : cases) {
        // The date is set on the current recording before the load, which takes its decision from
        // it.
        acqui().RecordDate = c.date;
        ASSERT_EQ(NBLoadData(c.id, nullptr), 2);
        EXPECT_EQ(acqui().Compensated, c.compensated) << c.id << " " << c.date;
    }
    // Stamped: the row stays compensated, whatever the date and the flag, load after load; its
    // maximum image follows the compensated images.
    EXPECT_EQ(Column(id, "I1").toInt(), 1);
    lib::gSettings.oldFlag1 = false;
    acqui().RecordDate = 0;
    // Loading twice shows that the stored mark is enough by itself. Compensation takes the cells
    // from 100 to 255 in memory only; the stored images keep their raw values, so a later load
    // starts from the same data.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(NBLoadData(id, nullptr), 2);
        EXPECT_EQ(acqui().Compensated, 1);
        EXPECT_EQ(std::uint8_t(acqui().Images[0]), 255);
        EXPECT_EQ(std::uint8_t(acqui().Image(2)[0]), 255);
    }
    EXPECT_EQ(Column(id, "Data").toByteArray(), a->Images);
}

TEST_F(Drift, ACoupledRecordingOfTheAgedPlateIsCompensatedWhenItDrifts)
{
    lib::gSettings.oldFlag1 = true;
    lib::gSettings.oldDate1 = kToday;
    Slots({0, 0, 0, 0, 0, 0, 0, 0}, 3, true);
    const double day = QDate(1899, 12, 30).daysTo(kToday);
    // Both recordings date from the ageing day, so the date alone would compensate them. A coupled
    // recording is judged by its own drift instead: 20 is over the threshold of 15, 10 is not.
    for (const auto& [drift, expected] : {std::pair{20.0, true}, std::pair{10.0, false}}) {
        auto a = Coupled(drift);
        a->RecordDate = day;
        EXPECT_EQ(engine::CompensationDecision(*a, 0), expected) << drift;
    }
    // Taking the decision leaves the rolling record alone; only a logged check moves it.
    EXPECT_EQ(Ini().readInteger("Old", "idx", 0), 3);
    lib::gSettings.oldNoF = true;
    // With the monitor switched off the answer is no, even for a drift of 20 and with 1 as the
    // second argument.
    EXPECT_FALSE(engine::CompensationDecision(*Coupled(20), 1));
}
