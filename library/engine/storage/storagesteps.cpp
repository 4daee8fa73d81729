// TmpStep.db: the scratch table of the step-by-step dynamic acquisition and of the two feet of the
// loaded dynamic recording. Its rows carry no image size: they are read with the current
// recording's, and every row is measured against it before its images are used.
#include "library/engine/recording/acqui.h"
#include "storage.h"
#include "storageblob.h"
#include "storagehooks.h"
#include "storagewrite.h"

#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "platform/db/blob.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace norv::engine {

namespace {

// Whether the blob is whole images of `dim` bytes, at least `images` of them.
bool HoldsImages(const QByteArray& blob, int dim, qsizetype images)
{
    return dim > 0 && blob.size() % dim == 0 && blob.size() / dim >= images;
}

bool ValidCount(int nb) { return nb >= 0 && nb <= 0xFFFF; }

// The images in memory are replaced by step images, which are never compensated.
void ReplaceImages(TAcqui& a, QByteArray images)
{
    a.Images = std::move(images);
    a.Compensated = 0;
    a.StoredImages.clear();
    a.StoredImagesId = -1;
}

std::int32_t Refuse(const QString& why)
{
    lib::LogLine("EditStep : " + why);
    return -1;
}

// Two steps joined into one dynamic recording: foot 1 from the first, foot 2 from the second.
std::int32_t JoinSteps(TAcqui& a, std::int32_t id2, db::Table& steps, db::Table& data)
{
    const int nb = steps.asInteger("NbImages");
    const QByteArray first = steps.asBlob("Data");
    if (!steps.locate("ID_Acq", id2)) {
        ui::messageBox("Unable to find 2nd record\n\r Enregistrement 2 introuvable", "NorvBox", ui::Buttons::Ok,
                       ui::Icon::Error);
        return -1;
    }
    const QByteArray second = steps.asBlob("Data");
    const int dim = a.DimImage;
    const int half = nb / 2;
    if (!ValidCount(nb) || !HoldsImages(first, dim, half) || !HoldsImages(second, dim, half))
        return Refuse("steps of another size than the recording's images");

    const qsizetype bytes = qsizetype(nb + 2) * dim;
    QByteArray joined = first.left(bytes);
    joined.resize(bytes, '\0');
    std::memcpy(joined.data() + qsizetype(half) * dim, second.constData(), std::size_t(half) * dim);

    a.TypeAcq = kAcqDynamic;
    a.NbImages = std::uint16_t(nb);
    ReplaceImages(a, std::move(joined));
    a.ID_Acq = -1; // no row holds these images yet
    if (StorageHooks::TrimDynamic)
        StorageHooks::TrimDynamic(a);
    a.ScaleToMax(255);
    a.Valid = 1;
    a.BuildMaxImages();
    if (lib::gInitPlatform && StorageHooks::LogDriftZero)
        StorageHooks::LogDriftZero(a);
    return a.SaveToTable(data);
}

// A walk kept in the scratch table, stored as a walkway recording.
std::int32_t StoreWalk(TAcqui& a, std::int32_t id1, db::Table& steps, db::Table& data)
{
    lib::DebugOut("save idx " + QString::number(id1));
    const int nb = steps.asInteger("NbImages");
    const QByteArray walk = steps.asBlob("Data");
    if (!ValidCount(nb) || a.DimImage == 0 || walk.size() != StreamBytes(kAcqWalkway, nb, a.DimImage))
        return Refuse("walk of another size than the recording's images");
    a.NbImages = std::uint16_t(nb);
    a.TypeAcq = kAcqWalkway;
    ReplaceImages(a, walk);
    a.ID_Acq = -1;
    const std::int32_t id = a.SaveToTable(data);
    a.Valid = 1;
    return id;
}

} // namespace

std::int32_t TAcqui::SaveStepToTable(db::Table& steps)
{
    StorageWrite unit({&steps});
    if (!unit.ok() || !steps.append()) {
        LogStorageError("SaveStepToTable", steps);
        return -1;
    }
    steps.setValue("NbImages", int(NbImages));
    steps.setValue("Pied", int(Foot));
    steps.setValue("Data", Images);
    if (!steps.post()) {
        LogStorageError("SaveStepToTable", steps);
        return -1;
    }
    const std::int32_t id = steps.asInteger("ID_Acq");
    if (!unit.commit()) {
        LogStorageError("SaveStepToTable", steps);
        return -1;
    }
    return id;
}

std::int32_t TAcqui::EditStep(int operation, std::int32_t id1, std::int32_t id2, db::Table& steps, db::Table& data)
{
    if (!steps.isOpen())
        return -1;
    steps.refresh();
    if (!steps.locate("ID_Acq", id1))
        return -1;
    switch (operation) {
    case 0:
        if (!steps.deleteRecord()) {
            LogStorageError("EditStep", steps);
            return -1;
        }
        return 1;
    case 1:
    case 2: {
        // 1: a foot-1 step becomes foot 2; 2: the reverse; other feet stay.
        if (steps.asInteger("Pied") != operation)
            return 1;
        StorageWrite unit({&steps});
        if (!unit.ok() || !steps.edit() || !steps.setValue("Pied", 3 - operation) || !steps.post() ||
            !unit.commit()) {
            LogStorageError("EditStep", steps);
            return -1;
        }
        return 1;
    }
    case 3: {
        const int nb = steps.asInteger("NbImages");
        QByteArray images = steps.asBlob("Data");
        if (!ValidCount(nb) || DimImage == 0 || images.size() != qsizetype(nb + 2) * DimImage)
            return Refuse("step of another size than the recording's images");
        NbImages = std::uint16_t(nb);
        Foot = std::uint8_t(steps.asInteger("Pied"));
        ReplaceImages(*this, std::move(images));
        return 1;
    }
    case 4:
        return JoinSteps(*this, id2, steps, data);
    case 5:
        return StoreWalk(*this, id1, steps, data);
    default:
        return -1;
    }
}

namespace {

// Whether the scratch table's `rows` (Pied, NbImages) are the two feet of the recording already,
// and nothing else: a reload of the recording it was written for. The blobs are compared where the
// database keeps them: reading them back whole cost more than the rest of the reload besides the
// inflate.
bool HoldsLoadedFeet(const TAcqui& a, db::Table& steps, const std::vector<std::pair<qint64, QVariantList>>& rows)
{
    if (rows.size() != 2)
        return false;
    const qsizetype dim = a.DimImage;
    const qsizetype half = a.NbImages / 2;
    const qsizetype nb = a.NbImages;
    bool seen[2] = {false, false};
    for (const auto& [rowId, values] : rows) {
        const int foot = values[0].toInt();
        if ((foot != 1 && foot != 2) || seen[foot - 1] || values[1].toInt() != int(nb))
            return false;
        seen[foot - 1] = true;
        const char* images = a.Images.constData() + (foot == 1 ? 0 : half * dim);
        const char* maximum = a.Images.constData() + (nb + foot - 1) * dim;
        if (!steps.blobEquals(rowId, "Data", {QByteArrayView(images, half * dim), QByteArrayView(maximum, dim)}))
            return false;
    }
    return true;
}

} // namespace

bool WriteLoadedFeet(const TAcqui& a, db::Table& steps)
{
    const qsizetype dim = a.DimImage;
    const qsizetype half = a.NbImages / 2;
    const qsizetype nb = a.NbImages;
    if (a.Images.size() < (nb + 2) * dim)
        return false;
    std::vector<std::pair<qint64, QVariantList>> rows;
    if (!steps.peekRows({"Pied", "NbImages"}, &rows))
        return false;
    // Rewriting megabytes of identical rows would be most of a reload's time.
    if (HoldsLoadedFeet(a, steps, rows))
        return true;
    std::vector<qint64> old;
    for (const auto& row : rows)
        old.push_back(row.first);
    // The rows are in memory without a rollback journal: the old feet go only once the new ones
    // are in, and new rows are taken out again when a later one fails, so that a failed rewrite
    // keeps the old feet.
    StorageWrite unit({&steps});
    if (!unit.ok())
        return false;
    std::vector<qint64> added;
    // Each foot's blob is written straight from the images: joining its pieces first would copy
    // megabytes into fresh memory.
    for (int foot = 1; foot <= 2; ++foot) {
        const char* images = a.Images.constData() + (foot == 1 ? 0 : half * dim);
        const char* maximum = a.Images.constData() + (nb + foot - 1) * dim;
        QString why;
        const qint64 row =
            db::insertBlobRow(steps.database(), steps.tableName(), {{"NbImages", int(nb)}, {"Pied", foot}}, "Data",
                              {QByteArrayView(images, half * dim), QByteArrayView(maximum, dim)}, &why);
        if (row < 0) {
            lib::LogLine("TmpStep : " + why);
            steps.deleteRows(added);
            return false;
        }
        added.push_back(row);
    }
    if (!steps.deleteRows(old) || !unit.commit()) {
        steps.deleteRows(added);
        return false;
    }
    return true;
}

} // namespace norv::engine
