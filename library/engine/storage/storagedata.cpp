// Data.DB rows: one row per pressure recording, the image stream in its `Data` blob, raw or
// deflated; the time markers; the load of a recording by identifier and the drift compensation
// that loads and saves apply in memory.
#include "library/engine/recording/acqui.h"
#include "storage.h"
#include "storageblob.h"
#include "storagehooks.h"
#include "storagewrite.h"

#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/db/table.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

namespace norv::engine {

namespace {

const QStringList kMarkerFields{"I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8"};

// The blocks a stored zipped stream is read in: small enough to stay in the cache for zlib.
constexpr qsizetype kZippedBlock = qsizetype(1) << 18;

// Whether the stream in memory is one that a load of its row would accept.
bool StreamConsistent(const TAcqui& a)
{
    return a.DimImage > 0 && int(a.Plate.NbCapX) * a.Plate.NbCapY == a.DimImage &&
           a.Images.size() == StreamBytes(a.TypeAcq, a.NbImages, a.DimImage);
}

// What a save stores: the uncompensated stream, whatever the images in memory carry.
QByteArray StoredSource(const TAcqui& a)
{
    const bool kept = a.Compensated && a.StoredImagesId >= 0 && a.StoredImagesId == a.ID_Acq &&
                      a.StoredImages.size() == a.Images.size();
    return kept ? a.StoredImages : a.Images;
}

// After a save of a compensated recording: the stored stream is kept beside the images, which
// are compensated again from it.
void CompensateFromStored(TAcqui& a, const QByteArray& stored, std::int32_t id)
{
    a.StoredImages = stored;
    a.StoredImagesId = id;
    a.Images = stored;
    CompensateImages(a);
}

void WriteRecordingColumns(const TAcqui& a, db::Table& data, const QByteArray& blob)
{
    data.setValue("TypeAcq", int(a.TypeAcq));
    data.setValue("NbImages", int(a.NbImages));
    data.setValue("DimImage", int(a.DimImage));
    data.setValue("Poids", a.Poids);
    data.setValue("ID_Pla", a.Plate.PlateType);
    data.setValue("Data", blob);
    data.setValue("Frequence", a.Frequence);
}

int LeadingPositive(const std::int32_t* v)
{
    int n = 0;
    while (n < 4 && v[n] > 0)
        ++n;
    return n;
}

struct LoadFailure {
    std::int32_t code;
};

// What a load reads of a row besides its stream.
struct RowFields {
    int kind = 0;
    int nb = 0;
    int dim = 0;
    double poids = 0;
    int frequence = 0;
    int vp = 0;
    std::array<std::int32_t, 8> marks{};
};

std::int32_t Install(TAcqui& a, std::int32_t id, const RowFields& row, const link::TPlate& plate, QByteArray stream,
                     db::Table& data, db::Table* steps, bool feetWritten = false, bool resultsKept = false);

// Two tables of one connection share its stamp.
bool SameConnection(const db::Table& a, const db::Table& b)
{
    return a.database().connectionName() == b.database().connectionName();
}

// The stamp of the scratch table's database, or none without an open table.
db::WriteStamp StepsStamp(db::Table* steps)
{
    return steps && steps->isOpen() ? db::writeStamp(steps->database()) : db::WriteStamp{};
}

// `to` := a copy of `from` of its own, in the room `to` has when it holds it alone.
void CopyInto(QByteArray& to, const QByteArray& from)
{
    if (!to.isDetached())
        to = QByteArray();
    to.resize(from.size());
    if (!from.isEmpty())
        std::memcpy(to.data(), from.constData(), std::size_t(from.size()));
}

// The kept row of `id` in place of a read, when nothing can have changed it since it was read.
bool InstallKept(TAcqui& a, std::int32_t id, db::Table& data, db::Table& plates, db::Table* steps)
{
    const TAcqui::KeptRow& k = a.Kept;
    if (k.Id < 0 || k.Id != id || !k.Plate || !k.StreamKept)
        return false;
    const db::WriteStamp d = db::writeStamp(data.database());
    if (!d.valid() || d != k.Data || (!SameConnection(data, plates) && db::writeStamp(plates.database()) != k.Plates))
        return false;
    RowFields row;
    row.kind = kAcqDynamic;
    row.nb = k.Images;
    row.dim = k.Dim;
    row.poids = k.Poids;
    row.frequence = k.Frequence;
    row.marks = k.Marks;
    // The kept images themselves: they are copied only once something is about to change them.
    // The scratch table holds their feet still when nothing has written to it since.
    const db::WriteStamp s = StepsStamp(steps);
    const bool feetThere = s.valid() && s == k.Steps;
    const std::shared_ptr<const link::TPlate> plate = k.Plate;
    const std::uint32_t runs = a.ResultsRuns;
    Install(a, id, row, *plate, k.Stream, data, steps, feetThere, true);
    if (a.ResultsRuns != runs) // a pass over the loaded images, or their results given back
        a.Kept.ResultsRun = a.ResultsRuns;
    if (!feetThere) // the install wrote them again; it wrote nothing else
        a.Kept.Steps = StepsStamp(steps);
    return true;
}

// The results the load's pass gave, in place of a pass over the same images, when the settings
// that pass read are still the same; they are copied again before the images next change.
bool RestoreKeptResults(TAcqui& a)
{
    TAcqui::KeptRow& k = a.Kept;
    if (!k.ResultsKept || k.UnitFactor != lib::gUnitFactorPressure || k.Noise != lib::gNoiseThreshold)
        return false;
    a.Results.swap(k.Results);
    k.Results.clear();
    k.ResultsKept = false;
    a.MaxLoadImage = k.MaxLoadImage;
    a.MaxLoadSum = k.MaxLoadSum;
    a.DynFactor = k.DynFactor;
    ++a.ResultsRuns; // the install counts them as the loaded images' own
    return true;
}

// Keeps what the load of a dynamic recording read, for a later reload of it: its images only by
// their hash until a transform is about to change them.
void Keep(TAcqui& a, std::int32_t id, const RowFields& row, const link::TPlate& plate)
{
    QByteArray room = std::move(a.Kept.Stream);
    std::vector<TResults> results = std::move(a.Kept.Results);
    results.clear();
    a.Kept = {};
    a.Kept.Stream = std::move(room);
    a.Kept.Results = std::move(results);
    if (row.kind != kAcqDynamic)
        return;
    auto copy = std::make_shared<link::TPlate>();
    copy->Assign(plate);
    TAcqui::KeptRow& k = a.Kept;
    k.Id = id;
    k.Images = row.nb;
    k.Dim = row.dim;
    k.Frequence = row.frequence;
    k.Poids = row.poids;
    k.Marks = row.marks;
    k.Plate = std::move(copy);
    k.Hash = HashBytes(a.Images);
}

// The databases' stamps once a load has written what it writes.
void Restamp(TAcqui::KeptRow& k, db::Table& data, db::Table& plates, db::Table* steps)
{
    k.Data = db::writeStamp(data.database());
    k.Plates = db::writeStamp(plates.database());
    k.Steps = StepsStamp(steps);
}

// The load proper; throws LoadFailure with the code, or anything on unreadable data (-3).
std::int32_t Load(TAcqui& a, std::int32_t id, db::Table& data, db::Table& plates, db::Table* posturo,
                  db::Table* steps)
{
    if (!data.isOpen())
        throw LoadFailure{-1};
    if (InstallKept(a, id, data, plates, steps))
        return a.NbImages;
    // A refresh reads the current row again; when it is the recording already (a reload), a
    // locate would only read its blob once more.
    const bool there = data.refresh() && data.state() == db::Table::State::Browse && !data.isEmpty() &&
                       data.asInteger("ID_Acq") == id;
    if (!there && !data.locate("ID_Acq", id))
        throw LoadFailure{-1};

    RowFields row;
    row.kind = data.asInteger("TypeAcq");
    row.nb = data.asInteger("NbImages");
    row.dim = data.asInteger("DimImage");
    row.poids = data.asFloat("Poids");
    row.frequence = data.asInteger("Frequence");
    const int plateId = data.asInteger("ID_Pla");
    row.vp = data.asInteger("VP");
    const bool zipped = data.asInteger("zipped") == 1;
    for (int i = 0; i < 8; ++i)
        row.marks[i] = data.asInteger(kMarkerFields[i]);
    const int kind = row.kind, nb = row.nb, dim = row.dim, vp = row.vp;
    // A zipped stream is inflated from where the database keeps it, a block at a time: read whole
    // first, a long recording's blob would be copied twice into fresh memory.
    db::BlobReader stored = zipped ? data.blobReader("Data") : db::BlobReader();
    const QByteArray blob = stored.isOpen() ? QByteArray() : data.asBlob("Data");

    link::TPlate plate;
    plate.CellCount = std::uint16_t(std::clamp(dim, 0, 0xFFFF));
    if (!plate.LoadById(plateId, plates))
        throw LoadFailure{-2};
    if (stored.isOpen() ? stored.size() == 0 : blob.isEmpty())
        throw LoadFailure{-4};

    // Nothing of the row is trusted before it agrees with itself and with its plate.
    if (kind < kAcqStatic || kind > kAcqPlatform || nb < 0 || nb > 0xFFFF || dim <= 0 || dim > 0xFFFF ||
        int(plate.NbCapX) * plate.NbCapY != dim)
        throw LoadFailure{-3};
    const qsizetype expected = StreamBytes(std::uint8_t(kind), nb, dim);
    QByteArray stream;
    if (zipped) {
        stream = std::exchange(a.SpareImages, QByteArray());
        const auto block = stored.isOpen() ? std::make_unique<char[]>(std::size_t(kZippedBlock)) : nullptr;
        const ZippedSource source{stored.size(), [&](qsizetype offset, qsizetype n) {
                                      n = std::min(n, kZippedBlock);
                                      return stored.read(offset, n, block.get()) ? QByteArrayView(block.get(), n)
                                                                                 : QByteArrayView();
                                  }};
        if ((stored.isOpen() ? Inflate(source, expected, &stream) : Inflate(blob, expected, &stream)) !=
            InflateResult::Ok)
            throw LoadFailure{-3};
        stored = db::BlobReader(); // its read of the database ends here
        if (stream.isEmpty())
            throw LoadFailure{-4};
    } else {
        stream = blob;
    }
    if (stream.size() != expected)
        throw LoadFailure{-3};

    if (kind == kAcqCoupled && (!posturo || a.LoadPosturo(vp, *posturo, 0xFF) < 0))
        throw LoadFailure{-5};

    const std::uint32_t runs = a.ResultsRuns;
    const std::int32_t result = Install(a, id, row, plate, std::move(stream), data, steps);
    Keep(a, id, row, plate);
    if (a.ResultsRuns != runs)
        a.Kept.ResultsRun = a.ResultsRuns;
    Restamp(a.Kept, data, plates, steps);
    return result;
}

// The row is sound: it replaces the recording in memory at once.
std::int32_t Install(TAcqui& a, std::int32_t id, const RowFields& row, const link::TPlate& plate, QByteArray stream,
                     db::Table& data, db::Table* steps, bool feetWritten, bool resultsKept)
{
    const int kind = row.kind, nb = row.nb, dim = row.dim, vp = row.vp;
    const double poids = row.poids;
    const int frequence = row.frequence;
    const std::array<std::int32_t, 8>& marks = row.marks;
    a.TypeAcq = std::uint8_t(kind);
    a.DimImage = std::uint16_t(dim);
    a.NbImages = std::uint16_t(nb);
    a.Poids = poids;
    a.Frequence = frequence;
    a.MsPerImage = frequence < 1 ? 0.0f : 1000.0f / float(frequence);
    a.Plate.Assign(plate);
    a.Plate.CellCount = std::uint16_t(dim);
    std::swap(a.Images, stream);
    if (stream.isDetached())
        a.SpareImages = std::move(stream);
    a.StoredImages.clear();
    a.StoredImagesId = -1;
    a.Compensated = 0;
    if (StorageHooks::RecordingLoaded)
        StorageHooks::RecordingLoaded(a);
    a.Valid = 1;
    a.ID_Acq = id;
    a.StepRow = 0;
    a.Foot = 0;
    a.WalkImage = 0;
    if (kind == kAcqCoupled)
        a.VP = vp;
    lib::gNoiseThreshold = a.Plate.GetFilter();

    if (kind == kAcqWalkway) {
        if (StorageHooks::WalkwayLoaded)
            StorageHooks::WalkwayLoaded(a);
    } else if (TAcqui::ResultsHook && !(resultsKept && RestoreKeptResults(a))) {
        TAcqui::ResultsHook(a);
    }

    if (kind == kAcqDynamic) {
        if (StorageHooks::PrepareGlobalImages)
            StorageHooks::PrepareGlobalImages(a);
        if (!feetWritten && steps && steps->isOpen() && !WriteLoadedFeet(a, *steps)) {
            LogStorageError("LoadFromTable : TmpStep", *steps);
            throw LoadFailure{-3};
        }
    }

    a.I1 = marks[0], a.I2 = marks[1], a.I3 = marks[2], a.I4 = marks[3];
    a.I5 = marks[4], a.I6 = marks[5], a.I7 = marks[6], a.I8 = marks[7];
    a.MarkCount1 = std::uint16_t(LeadingPositive(&marks[0]));
    a.MarkCount2 = std::uint16_t(LeadingPositive(&marks[4]));

    a.Compensated = 0;
    if ((kind == kAcqStatic || kind == kAcqPosturo || kind == kAcqCoupled) && StorageHooks::CompensationDecision) {
        const bool compensate = StorageHooks::CompensationDecision(a, marks[0]) || a.Compensated;
        a.Compensated = 0;
        if (compensate) {
            // The stamp keeps the recording compensated from now on; the blob stays raw. The
            // marker in memory follows the row, so that saving the markers keeps the stamp.
            if (marks[0] != 1) {
                StorageWrite unit({&data});
                if (!data.locate("ID_Acq", id) || !data.edit() || !data.setValue("I1", 1) || !data.post() ||
                    !unit.commit())
                    LogStorageError("LoadFromTable : I1", data);
                else
                    a.I1 = 1;
            }
            a.StoredImages = a.Images;
            a.StoredImagesId = id;
            CompensateImages(a);
        }
    }
    return a.NbImages;
}

} // namespace

void CompensateImages(TAcqui& a)
{
    const std::uint8_t threshold = lib::gNoiseThreshold;
    std::array<std::uint8_t, 256> root;
    for (int v = 0; v < 256; ++v)
        root[v] = v > threshold ? std::uint8_t(std::nearbyint(std::sqrt(double(v)))) : std::uint8_t(v);
    auto* bytes = reinterpret_cast<std::uint8_t*>(a.Images.data());
    for (qsizetype i = 0; i < a.Images.size(); ++i)
        bytes[i] = root[bytes[i]];
    a.ScaleToMax(255);
    // The maximum images follow the rescaled images, so that they stay the maxima of them.
    a.BuildMaxImages();
    a.Compensated = 1;
    if (TAcqui::ResultsHook)
        TAcqui::ResultsHook(a);
}

void TAcqui::TakeStoredImages()
{
    if (Compensated && StoredImagesId >= 0 && StoredImagesId == ID_Acq && StoredImages.size() == Images.size())
        Images = StoredImages;
    StoredImages.clear();
    StoredImagesId = -1;
}

std::int32_t TAcqui::SaveToTable(db::Table& data)
{
    if (!StreamConsistent(*this)) {
        lib::LogLine("SaveToTable : images inconsistent with the plate, nothing stored");
        return -1;
    }
    const QByteArray source = StoredSource(*this);
    const bool zipped = StoresZipped(NbImages, DimImage);
    const QByteArray blob = zipped ? Deflate(source) : source;

    StorageWrite unit({&data});
    if (!unit.ok() || !data.append()) {
        LogStorageError("SaveToTable", data);
        return -1;
    }
    WriteRecordingColumns(*this, data, blob);
    data.setValue("zipped", zipped ? "1" : "0");
    data.setValue("VP", VP);
    for (const QString& f : kMarkerFields)
        data.setValue(f, 0);
    if (!data.post()) {
        LogStorageError("SaveToTable", data);
        return -1;
    }
    const std::int32_t id = data.asInteger("ID_Acq");
    if (!unit.commit()) {
        LogStorageError("SaveToTable", data);
        return -1;
    }
    ID_Acq = id;
    StepRow = 0;
    if (Compensated)
        CompensateFromStored(*this, source, id);
    return id;
}

std::int32_t TAcqui::SaveModif(db::Table& data)
{
    if (!data.isOpen())
        return -1;
    data.refresh();
    if (!data.locate("ID_Acq", ID_Acq))
        return -1;
    if (!StreamConsistent(*this)) {
        lib::LogLine("SaveModif : images inconsistent with the plate, nothing written");
        return -1;
    }
    // The row keeps its storage form, whatever the size now.
    const bool zipped = data.asString("zipped") == "1";
    const QByteArray source = StoredSource(*this);
    const QByteArray blob = zipped ? Deflate(source) : source;

    StorageWrite unit({&data});
    if (!unit.ok() || !data.edit()) {
        LogStorageError("SaveModif", data);
        return -1;
    }
    WriteRecordingColumns(*this, data, blob);
    if (!data.post() || !unit.commit()) {
        LogStorageError("SaveModif", data);
        return -1;
    }
    if (Compensated)
        CompensateFromStored(*this, source, ID_Acq);
    return 1;
}

bool TAcqui::SaveTimeMarkers(db::Table& data)
{
    if (!data.isOpen())
        return false;
    data.refresh();
    if (!data.locate("ID_Acq", ID_Acq))
        return false;
    const std::int32_t marks[8] = {I1, I2, I3, I4, I5, I6, I7, I8};
    StorageWrite unit({&data});
    if (!unit.ok() || !data.edit())
        return false;
    for (int i = 0; i < 8; ++i)
        data.setValue(kMarkerFields[i], marks[i]);
    if (!data.post() || !unit.commit()) {
        LogStorageError("SaveTimeMarkers", data);
        return false;
    }
    return true;
}

std::int32_t TAcqui::LoadFromTable(std::int32_t id, db::Table& data, db::Table& plates, db::Table* posturo,
                                   db::Table* steps)
{
    Valid = 0;
    ID_Acq = -1;
    std::int32_t result = -3;
    try {
        return Load(*this, id, data, plates, posturo, steps);
    } catch (const LoadFailure& f) {
        result = f.code;
    } catch (const std::exception& e) {
        lib::LogLine(QString("LoadFromTable %1 : %2").arg(id).arg(QString::fromUtf8(e.what())));
    } catch (...) {
        lib::LogLine(QString("LoadFromTable %1 : unknown error").arg(id));
    }
    Valid = 0;
    ID_Acq = -1;
    return result;
}

std::int32_t TAcqui::CompressData(QByteArray& out) const
{
    out = Deflate(Images);
    return std::int32_t(std::min<qsizetype>(out.size(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TAcqui::DecompressData()
{
    QByteArray out;
    if (Inflate(Images, ExpectedStreamSize(), &out) != InflateResult::Ok)
        return -1;
    if (out.isEmpty())
        return 0;
    if (out.size() != ExpectedStreamSize())
        return -1;
    Images = std::move(out);
    return std::int32_t(Images.size());
}

void KeepLoadedImages(TAcqui& a)
{
    TAcqui::KeptRow& k = a.Kept;
    if (k.Id < 0 || k.Id != a.ID_Acq || a.StepRow != 0 || a.TypeAcq != kAcqDynamic)
        return;
    // The results are the loaded images' own when no pass ran since the load's, or while the
    // images are still the kept ones (a change would have copied them first).
    const bool loadedImages = k.StreamKept && a.Images.constData() == k.Stream.constData();
    if (!k.ResultsKept && ((k.ResultsRun != 0 && k.ResultsRun == a.ResultsRuns) || loadedImages)) {
        k.Results = a.Results;
        for (TResults& r : k.Results)
            r.ZoneList = {}; // zones are made on demand, and a pass leaves none
        k.MaxLoadImage = a.MaxLoadImage;
        k.MaxLoadSum = a.MaxLoadSum;
        k.DynFactor = a.DynFactor;
        k.UnitFactor = a.ResultsUnit;
        k.Noise = a.ResultsNoise;
        k.ResultsKept = true;
    }
    if (k.StreamKept || a.Images.size() != StreamBytes(kAcqDynamic, k.Images, k.Dim) || HashBytes(a.Images) != k.Hash)
        return;
    CopyInto(k.Stream, a.Images);
    k.StreamKept = true;
}

void OwnImages(TAcqui& a)
{
    if (a.Images.isDetached())
        return;
    // Into the room the last load left, not fresh memory.
    QByteArray own = std::exchange(a.SpareImages, QByteArray());
    CopyInto(own, a.Images);
    a.Images.swap(own);
}

} // namespace norv::engine
