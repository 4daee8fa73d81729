// Data.DB rows: the stored forms of the image stream, loads by identifier with their codes,
// modifications, deletion and the uncompensated images that every save stores.
#include "engine/storage/storagetestutil.h"

#include "library/base/config.h"
#include "library/engine/results/calcresults.h"
#include "library/engine/storage/storage.h"
#include "library/engine/storage/storageblob.h"
#include "library/base/settings.h"
#include "library/face/norvbox.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <tuple>
#include <vector>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::kPlate48;
using norv::test::kPlate8;

using StorageData = norv::test::StorageFixture;

QByteArray Uncompress(const QByteArray& zipped, qsizetype size)
{
    QByteArray out(size, '\0');
    uLongf n = uLongf(size);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(zipped.constData()),
                   uLong(zipped.size())) != Z_OK)
        return {};
    out.resize(qsizetype(n));
    return out;
}

TEST_F(StorageData, TheImagesAloneDecideBetweenRawAndZlib)
{
    // 48 x 48: 86 images are 198,144 bytes and stay raw although the stream holds two maximum
    // images more; 87 images are 200,448 bytes and are deflated.
    for (int images : {86, 87}) {
        auto a = Recording(kAcqDynamic, kPlate48, 48, images);
        const std::int32_t id = a->SaveToTable(data());
        ASSERT_GT(id, 0);
        EXPECT_EQ(a->ID_Acq, id);
        const QByteArray blob = Column(id, "Data").toByteArray();
        const bool zipped = images == 87;
        EXPECT_EQ(Column(id, "Zipped").toInt(), zipped ? 1 : 0) << images;
        if (zipped) {
            EXPECT_EQ(std::uint8_t(blob[0]), 0x78); // zlib header, no length before it
            EXPECT_EQ(Uncompress(blob, a->Images.size()), a->Images);
        } else {
            EXPECT_EQ(blob, a->Images);
        }
        std::vector<std::uint8_t> copy(std::size_t(images) * 2304, 0xEE);
        EXPECT_EQ(NBLoadData(id, copy.data()), images);
        EXPECT_EQ(acqui().Images, a->Images);
        EXPECT_EQ(0, std::memcmp(copy.data(), a->Images.constData(), copy.size()));
    }
}

TEST_F(StorageData, EachKindComesBackAsStored)
{
    // A coupled recording needs its series row.
    acqui().TypeAcq = kAcqCoupled;
    acqui().PostSamples = QByteArray(3 * 32, '\0');
    acqui().Situation = "1000000";
    const std::int32_t series = acqui().SavePosturoToTable(posturo());
    ASSERT_GT(series, 0);

    struct Case {
        std::uint8_t kind;
        int images;
    };
    const Case cases[] = {{kAcqStatic, 1}, {kAcqDynamic, 6},  {kAcqPosturo, 5},
                          {kAcqFrame, 1},  {kAcqCoupled, 3}, {kAcqWalkway, 4}};
    // Every load rebuilds the results, a walkway's through the walkway object.
    static int walkways, results;
    walkways = results = 0;
    engine::StorageHooks::WalkwayLoaded = [](TAcqui&) { ++walkways; };
    struct ResultsCounter {
        TAcqui::ResultsHookFn saved = TAcqui::ResultsHook;
        ResultsCounter() { TAcqui::ResultsHook = [](TAcqui&) { ++results; }; }
        ~ResultsCounter() { TAcqui::ResultsHook = saved; }
    } counter;
    for (const Case& c : cases) {
        auto a = Recording(c.kind, kPlate8, 8, c.images);
        a->VP = c.kind == kAcqCoupled ? series : 0;
        a->I1 = 12;
        const std::int32_t id = a->SaveToTable(data());
        ASSERT_GT(id, 0);
        EXPECT_EQ(NBLoadData(id, nullptr), c.images) << int(c.kind);
        const TAcqui& b = acqui();
        EXPECT_EQ(b.ID_Acq, id);
        EXPECT_EQ(b.Valid, 1);
        EXPECT_EQ(b.TypeAcq, c.kind);
        EXPECT_EQ(b.NbImages, c.images);
        EXPECT_EQ(b.DimImage, 64);
        EXPECT_EQ(b.Plate.PlateType, kPlate8);
        EXPECT_EQ(b.Plate.NbCapX, 8);
        EXPECT_DOUBLE_EQ(b.Poids, 71.5);
        EXPECT_EQ(b.Frequence, a->Frequence);
        EXPECT_EQ(b.Images, a->Images) << int(c.kind);
        EXPECT_EQ(b.I1, 0); // an acquisition stores its markers as 0
        if (c.kind == kAcqCoupled) {
            EXPECT_EQ(b.VP, series);
            EXPECT_EQ(b.PostSamples.size(), 3 * 32);
        }
    }
    EXPECT_EQ(walkways, 1);
    EXPECT_EQ(results, 5);
}

TEST_F(StorageData, AModifiedRecordingKeepsTheFormOfItsRow)
{
    // A deflated row stays deflated once the recording shrank; a raw row stays raw once it grew.
    struct Case {
        int stored;
        int modified;
        int zipped;
    };
    for (const Case c : {Case{87, 10, 1}, Case{10, 90, 0}}) {
        auto a = Recording(kAcqDynamic, kPlate48, 48, c.stored);
        const std::int32_t id = a->SaveToTable(data());
        ASSERT_EQ(NBLoadData(id, nullptr), c.stored);
        acqui().NbImages = std::uint16_t(c.modified);
        acqui().SizeImageStream();
        acqui().Images[0] = 'M';
        EXPECT_EQ(NBSaveModif(), 1);
        EXPECT_EQ(Column(id, "Zipped").toInt(), c.zipped);
        const QByteArray modified = acqui().Images;
        ASSERT_EQ(NBLoadData(id, nullptr), c.modified);
        EXPECT_EQ(acqui().Images, modified);
    }
    acqui().ID_Acq = -1;
    EXPECT_EQ(NBSaveModif(), -1);
}

TEST_F(StorageData, AnUntrustedRowLoadsNothing)
{
    auto good = Recording(kAcqPosturo, kPlate8, 8, 4);
    const std::int32_t known = good->SaveToTable(data());
    auto big = Recording(kAcqDynamic, kPlate48, 48, 90);
    const std::int32_t zipped = big->SaveToTable(data());
    const QByteArray deflated = Column(zipped, "Data").toByteArray();

    struct Case {
        const char* what;
        std::int32_t id;
        QString column;
        QVariant value;
        std::int32_t code;
    };
    QByteArray flipped = deflated;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    const Case cases[] = {
        {"raw blob one byte short", known, "Data", good->Images.left(good->Images.size() - 1), -3},
        {"raw blob one image long", known, "Data", good->Images + QByteArray(64, '\1'), -3},
        {"image count that the blob does not hold", known, "NbImages", 5, -3},
        {"image size that is not the plate's", known, "DimImage", 32, -3},
        {"unknown kind", known, "TypeAcq", 9, -3},
        {"plate missing from the catalogue", known, "ID_Pla", 99, -2},
        {"empty blob", known, "Data", QByteArray(), -4},
        {"raw bytes marked as deflated", known, "Zipped", 1, -3},
        {"zlib stream cut short", zipped, "Data", deflated.left(deflated.size() - 40), -3},
        {"zlib stream damaged", zipped, "Data", flipped, -3},
        {"zlib stream of other images", zipped, "Data", Deflate(big->Images.left(2304 * 10)), -3},
        {"zlib stream followed by a byte", zipped, "Data", deflated + QByteArray(1, 'x'), -3},
        {"zlib stream of nothing", zipped, "Data", Deflate(QByteArray()), -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto before = Recording(kAcqStatic, kPlate8, 8, 1);
        const std::int32_t loaded = before->SaveToTable(data());
        ASSERT_EQ(NBLoadData(loaded, nullptr), 1);
        const QVariant kept = Column(c.id, c.column);
        SetColumn(c.id, c.column, c.value);
        EXPECT_EQ(NBLoadData(c.id, nullptr), c.code);
        EXPECT_EQ(acqui().Valid, 0);
        EXPECT_EQ(acqui().ID_Acq, -1);
        // Nothing of the refused row reached the recording.
        EXPECT_EQ(acqui().TypeAcq, kAcqStatic);
        EXPECT_EQ(acqui().NbImages, 1);
        EXPECT_EQ(acqui().Images, before->Images);
        SetColumn(c.id, c.column, kept);
    }
    EXPECT_EQ(NBLoadData(99999, nullptr), -1);
    EXPECT_EQ(NBLoadData(known, nullptr), 4);
}

TEST_F(StorageData, AReloadReadsItsRowAgainAfterAnotherWriterChangedIt)
{
    auto a = Recording(kAcqDynamic, kPlate48, 48, 90);
    const std::int32_t id = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(id, nullptr), 90); // the table now stands on the row
    QByteArray other = a->Images;
    other[100] = char(other[100] ^ 0x11);
    SetColumn(id, "Data", Deflate(other));
    ASSERT_EQ(NBLoadData(id, nullptr), 90);
    EXPECT_EQ(acqui().Images, other);
    SetColumn(id, "NbImages", 89);
    EXPECT_EQ(NBLoadData(id, nullptr), -3); // the stream no longer fits the row's count
}

// A reload undoes the changes made in memory from the row as it was read, until anything writes to
// the database: a change of the row by this program or by another one is read again.
TEST_F(StorageData, AReloadUndoesChangesInMemoryAndReadsTheRowOnceItIsWritten)
{
    auto a = Recording(kAcqDynamic, kPlate48, 48, 90);
    const std::int32_t id = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(id, nullptr), 90);
    const std::vector<TResults> loaded = acqui().Results;
    const std::int32_t marker = acqui().I2;
    ASSERT_EQ(NBManageGlobalFoot(1), 1);
    ASSERT_NE(acqui().Images, a->Images);
    acqui().Poids = 3;
    acqui().I2 = 77;
    ASSERT_EQ(NBManageGlobalFoot(0), 1);
    EXPECT_EQ(acqui().Images, a->Images);
    EXPECT_EQ(acqui().Poids, 71.5);
    EXPECT_EQ(acqui().I2, marker);
    ASSERT_EQ(acqui().Results.size(), loaded.size());
    for (std::size_t k = 0; k < loaded.size(); k += 13)
        EXPECT_EQ(acqui().Results[k].LoadSum, loaded[k].LoadSum) << k;
    // Changed again and undone again: the change of the reloaded images left the kept ones alone.
    ASSERT_EQ(NBManageGlobalFoot(1), 1);
    ASSERT_NE(acqui().Images, a->Images);
    ASSERT_EQ(NBManageGlobalFoot(0), 1);
    EXPECT_EQ(acqui().Images, a->Images);

    ASSERT_EQ(NBManageGlobalFoot(1), 1);
    QByteArray ours = a->Images;
    ours[5] = char(ours[5] ^ 0x21);
    SetColumn(id, "Data", Deflate(ours));
    ASSERT_EQ(NBManageGlobalFoot(0), 1);
    EXPECT_EQ(acqui().Images, ours);

    ASSERT_EQ(NBManageGlobalFoot(1), 1);
    QByteArray theirs = a->Images;
    theirs[9] = char(theirs[9] ^ 0x42);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "another-program");
        other.setDatabaseName(data().database().databaseName());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        q.prepare("UPDATE Data SET Data = ? WHERE ID_Acq = ?");
        q.addBindValue(Deflate(theirs));
        q.addBindValue(id);
        ASSERT_TRUE(q.exec());
        other.close();
    }
    QSqlDatabase::removeDatabase("another-program");
    ASSERT_EQ(NBManageGlobalFoot(0), 1);
    EXPECT_EQ(acqui().Images, theirs);
}

// What the results pass gives of a recording: each entry's figures and the recording's own.
using Figure = std::tuple<int, float, float, std::int32_t, std::int32_t, double, double, bool>;
std::pair<std::vector<Figure>, std::tuple<float, int, std::int32_t>> FiguresOf(const TAcqui& a)
{
    std::vector<Figure> entries;
    for (const TResults& r : a.Results)
        entries.emplace_back(r.Valid, r.CoP.Column, r.CoP.Row, r.LoadSum, r.Surface, r.MeanPressure, r.MaxPressure,
                             r.ZoneList.empty());
    return {entries, {a.DynFactor, a.MaxLoadImage, a.MaxLoadSum}};
}

// A reload gives back the results of the images as loaded, as a pass over them would make them,
// however often the images change and come back, and makes them again under another unit.
TEST_F(StorageData, AReloadGivesTheResultsOfTheImagesAsLoaded)
{
    const float unit = lib::gUnitFactorPressure;
    auto a = Recording(kAcqDynamic, kPlate48, 48, 90);
    const std::int32_t id = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(id, nullptr), 90);
    const auto loaded = FiguresOf(acqui());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 1)
            CalcResults(acqui()); // a pass of its own over the same images
        acqui().Results[40].ZoneList.assign(12, ZoneCells{}); // zones, which a pass leaves unmade
        ASSERT_EQ(NBManageGlobalFoot(1), 1);
        ASSERT_NE(FiguresOf(acqui()), loaded);
        ASSERT_EQ(NBManageGlobalFoot(0), 1);
        EXPECT_EQ(FiguresOf(acqui()), loaded);
    }
    ASSERT_EQ(NBManageGlobalFoot(1), 1);
    lib::gUnitFactorPressure = 0.09807f;
    ASSERT_EQ(NBManageGlobalFoot(0), 1);
    const auto kilopascals = FiguresOf(acqui());
    CalcResults(acqui());
    EXPECT_EQ(kilopascals, FiguresOf(acqui()));
    EXPECT_NE(kilopascals, loaded);
    lib::gUnitFactorPressure = unit;
}

// A load inflates into the images the load before replaced when they are of its size; never into
// images held elsewhere, and recordings of another size come back whole.
TEST_F(StorageData, ReloadsReuseTheImagesTheyReplacedButNeverOnesHeldElsewhere)
{
    auto a = Recording(kAcqDynamic, kPlate48, 48, 90);
    auto b = Recording(kAcqDynamic, kPlate48, 48, 90);
    for (qsizetype i = 0; i < b->Images.size(); i += 7)
        b->Images[i] = char(b->Images[i] ^ 0x5A);
    auto c = Recording(kAcqDynamic, kPlate48, 48, 40);
    const std::int32_t ids[3] = {a->SaveToTable(data()), b->SaveToTable(data()), c->SaveToTable(data())};
    ASSERT_GT(ids[2], 0);
    ASSERT_EQ(NBLoadData(ids[0], nullptr), 90);
    const QByteArray held = acqui().Images; // shared, as a view keeps a picture of them
    const struct {
        int which;
        const TAcqui* expected;
    } loads[] = {{1, b.get()}, {0, a.get()}, {1, b.get()}, {0, a.get()}, {2, c.get()}, {1, b.get()}, {1, b.get()}};
    for (const auto& load : loads) {
        SCOPED_TRACE(testing::Message() << "recording " << load.which);
        ASSERT_EQ(NBLoadData(ids[load.which], nullptr), load.expected->NbImages);
        EXPECT_EQ(acqui().Images, load.expected->Images);
        EXPECT_EQ(held, a->Images);
    }
}

TEST_F(StorageData, ACoupledRecordingWithoutItsSeriesIsNotLoaded)
{
    auto a = Recording(kAcqCoupled, kPlate8, 8, 3);
    a->PostSamples = QByteArray(3 * 32, '\0');
    a->Situation = "0000000";
    a->VP = a->SavePosturoToTable(posturo());
    const std::int32_t id = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(id, nullptr), 3);
    ASSERT_EQ(acqui().PostSamples.size(), 3 * 32);
    ASSERT_TRUE(posturo().locate("ID_Acq", a->VP));
    ASSERT_TRUE(posturo().deleteRecord());
    EXPECT_EQ(NBLoadData(id, nullptr), -5);
    EXPECT_EQ(acqui().Valid, 0);
    EXPECT_EQ(acqui().ID_Acq, -1);
}

TEST_F(StorageData, DeletingTakesTheSeriesOfACoupledRecordingOnly)
{
    // Series 1 belongs to no recording here; a video-synchronised dynamic recording holds 1 in VP.
    acqui().PostSamples = QByteArray(32, '\0');
    acqui().Situation = "0000000";
    const std::int32_t unrelated = acqui().SavePosturoToTable(posturo());
    ASSERT_EQ(unrelated, 1);
    auto video = Recording(kAcqDynamic, kPlate8, 8, 4);
    video->VP = 1;
    const std::int32_t videoId = video->SaveToTable(data());
    EXPECT_EQ(NBDelete(videoId), 1);
    EXPECT_FALSE(Column(videoId, "ID_Acq").isValid());
    EXPECT_EQ(Column(unrelated, "ID_Acq", "Posturo").toInt(), unrelated);

    auto coupled = Recording(kAcqCoupled, kPlate8, 8, 1);
    coupled->PostSamples = QByteArray(32, '\0');
    coupled->Situation = "0000000";
    coupled->VP = coupled->SavePosturoToTable(posturo());
    const std::int32_t coupledId = coupled->SaveToTable(data());
    EXPECT_EQ(NBDelete(coupledId), 1);
    EXPECT_FALSE(Column(coupledId, "ID_Acq").isValid());
    EXPECT_FALSE(Column(coupled->VP, "ID_Acq", "Posturo").isValid());
    EXPECT_EQ(Count("Posturo"), 1);

    // In posturology mode only the recording goes.
    coupled->VP = coupled->SavePosturoToTable(posturo());
    const std::int32_t again = coupled->SaveToTable(data());
    EXPECT_EQ(DeleteRecording(again, data(), &posturo(), true), 1);
    EXPECT_EQ(Column(coupled->VP, "ID_Acq", "Posturo").toInt(), coupled->VP);

    EXPECT_EQ(NBDelete(again), -1);
}

TEST_F(StorageData, AWriteThatFailsLeavesThePreviousRows)
{
    // A modification refused by the database.
    auto a = Recording(kAcqStatic, kPlate8, 8, 1);
    const std::int32_t id = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(id, nullptr), 1);
    Refuse("Data", "UPDATE");
    acqui().Images[0] = 'X';
    EXPECT_EQ(NBSaveModif(), -1);
    EXPECT_EQ(Column(id, "Data").toByteArray(), a->Images);

    // A deletion whose second half is refused keeps the series deleted in its first half.
    auto coupled = Recording(kAcqCoupled, kPlate8, 8, 1);
    coupled->PostSamples = QByteArray(32, '\0');
    coupled->Situation = "0000000";
    coupled->VP = coupled->SavePosturoToTable(posturo());
    const std::int32_t coupledId = coupled->SaveToTable(data());
    Refuse("Data", "DELETE");
    EXPECT_EQ(NBDelete(coupledId), -1);
    EXPECT_EQ(Column(coupledId, "ID_Acq").toInt(), coupledId);
    EXPECT_EQ(Column(coupled->VP, "ID_Acq", "Posturo").toInt(), coupled->VP);
    EXPECT_TRUE(posturo().locate("ID_Acq", coupled->VP)); // the dataset forgot nothing either

    // A new row refused: nothing stored, the recording keeps no identifier.
    Refuse("Data", "INSERT");
    auto fresh = Recording(kAcqStatic, kPlate8, 8, 1);
    const int rows = Count("Data");
    EXPECT_EQ(fresh->SaveToTable(data()), -1);
    EXPECT_EQ(fresh->ID_Acq, -1);
    EXPECT_EQ(Count("Data"), rows);
}

TEST_F(StorageData, ImagesThatDoNotFitTheirPlateAreNotStored)
{
    auto a = Recording(kAcqDynamic, kPlate8, 8, 4);
    a->Images.chop(1);
    EXPECT_EQ(a->SaveToTable(data()), -1);
    auto b = Recording(kAcqStatic, kPlate8, 8, 1);
    b->Plate.NbCapX = 7;
    EXPECT_EQ(b->SaveToTable(data()), -1);
    EXPECT_EQ(Count("Data"), 0);
}

TEST_F(StorageData, ACompensatedRecordingIsAlwaysStoredRaw)
{
    norv::test::ThresholdGuard restore(lib::gNoiseThreshold); // a load sets the plate's
    engine::StorageHooks::CompensationDecision = [](TAcqui&, std::int32_t) { return true; };
    auto a = Recording(kAcqStatic, kPlate8, 8, 1);
    for (int i = 0; i < 64; ++i)
        a->Images[i] = char(i < 32 ? 100 : 0);
    const std::int32_t id = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(id, nullptr), 1);
    // Loaded compensated (sqrt 100 = 10, rescaled to 255) and stamped for good.
    EXPECT_EQ(acqui().Compensated, 1);
    EXPECT_EQ(std::uint8_t(acqui().Images[0]), 255);
    EXPECT_EQ(Column(id, "I1").toInt(), 1);
    EXPECT_EQ(acqui().I1, 1);
    // Saved twice over: the row keeps the raw images, the memory the compensated ones.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(NBSaveModif(), 1);
        EXPECT_EQ(Column(id, "Data").toByteArray(), a->Images);
        EXPECT_EQ(std::uint8_t(acqui().Images[0]), 255);
    }
    // A transform works on the raw images, and the save stores it raw.
    acqui().TakeStoredImages();
    EXPECT_EQ(std::uint8_t(acqui().Images[0]), 100);
    ASSERT_EQ(acqui().ShiftFoot(0, 3), 1);
    EXPECT_EQ(NBSaveModif(), 1);
    const QByteArray stored = Column(id, "Data").toByteArray();
    EXPECT_EQ(std::uint8_t(stored[0]), 0);
    EXPECT_EQ(std::uint8_t(stored[8]), 100);
    EXPECT_EQ(std::uint8_t(acqui().Images[8]), 255);
}

TEST_F(StorageData, TimeMarkersAndTheirCounts)
{
    auto a = Recording(kAcqDynamic, kPlate8, 8, 4);
    const std::int32_t id = a->SaveToTable(data());
    a->I1 = 5, a->I2 = 9, a->I3 = -1, a->I4 = 7;
    a->I5 = 0, a->I6 = 3, a->I7 = 4, a->I8 = 5;
    EXPECT_TRUE(a->SaveTimeMarkers(data()));
    ASSERT_EQ(NBLoadData(id, nullptr), 4);
    EXPECT_EQ(acqui().I4, 7);
    EXPECT_EQ(acqui().I8, 5);
    EXPECT_EQ(acqui().MarkCount1, 2); // counting stops at the first value that is not positive
    EXPECT_EQ(acqui().MarkCount2, 0);
    a->ID_Acq = 4242;
    EXPECT_FALSE(a->SaveTimeMarkers(data()));
}

TEST_F(StorageData, TheRecordingDateArrivesInTwoHalves)
{
    const double date = 45123.75; // an afternoon in 2023
    std::uint64_t bits = 0;
    std::memcpy(&bits, &date, sizeof bits);
    NBSetDateAcqui(std::uint32_t(bits & 0xFFFFFFFFu), std::uint32_t(bits >> 32));
    EXPECT_DOUBLE_EQ(acqui().RecordDate, date);
}

} // namespace

TEST_F(StorageData, ANewNoiseThresholdReloadsTheRecordingInMemory)
{
    norv::test::ThresholdGuard restore(lib::gNoiseThreshold);
    const lib::LibrarySettings settings = lib::gSettings;
    auto a = Recording(kAcqStatic, kPlate8, 8, 1);
    a->Images[0] = char(40);
    const std::int32_t id = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(id, nullptr), 1);
    acqui().Images[0] = char(0); // an edit in memory that the reload must drop
    EXPECT_EQ(NBSetConfiguration(40, 9), 1);
    EXPECT_EQ(std::uint8_t(acqui().Images[0]), 40);
    EXPECT_EQ(lib::gNoiseThreshold, 9); // the load takes the plate's threshold, now the new one
    EXPECT_EQ(NBGetConfiguration(40), 9);
    lib::gSettings = settings;
}
