// The storage of the current recording on the data module's tables.
#include "storage.h"

#include "storageblob.h"
#include "storagewrite.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/engine/recording/acqui.h"
#include "platform/db/table.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstring>

namespace norv::engine {

namespace {
db::Table* OpenOrNull(db::Table& t) { return t.isOpen() ? &t : nullptr; }
} // namespace

std::int32_t LoadRecording(TAcqui& acqui, std::int32_t id)
{
    if (!lib::gMain || !lib::gMain->TAcq.isOpen()) {
        acqui.Valid = 0;
        acqui.ID_Acq = -1;
        return -1;
    }
    auto& m = *lib::gMain;
    return acqui.LoadFromTable(id, m.TAcq, m.TPla, OpenOrNull(m.TPosturo), OpenOrNull(m.tTmpStep));
}

qsizetype PrepareLoadRoom(TAcqui& acqui, db::Table& data, db::Table* steps, qsizetype cap)
{
    if (acqui.Valid || !data.isOpen())
        return 0;
    QSqlQuery largest(data.database());
    largest.prepare(QString("SELECT MAX(NbImages), MAX(DimImage) FROM \"%1\" WHERE TypeAcq = ?").arg(data.tableName()));
    largest.addBindValue(int(kAcqDynamic));
    if (!largest.exec() || !largest.next())
        return 0;
    const qsizetype bytes =
        std::min(cap, StreamBytes(kAcqDynamic, largest.value(0).toInt(), largest.value(1).toInt()));
    if (bytes <= 0)
        return 0;
    // The images are inflated into the spare ones when they have the room (and not far more).
    if (acqui.SpareImages.capacity() <= bytes)
        acqui.SpareImages = QByteArray(bytes + 1, '\0');
    // The feet written at a load take the pages a deleted row of their size freed.
    if (steps && steps->isOpen()) {
        QSqlQuery q(steps->database());
        q.prepare(QString("INSERT INTO \"%1\" (Pied, NbImages, Data) VALUES (0, 0, zeroblob(?))").arg(steps->tableName()));
        q.addBindValue(bytes);
        if (q.exec()) {
            const QVariant row = q.lastInsertId();
            q.prepare(QString("DELETE FROM \"%1\" WHERE rowid = ?").arg(steps->tableName()));
            q.addBindValue(row);
            q.exec();
        }
    }
    return bytes;
}

qsizetype PrepareLoadRoom()
{
    if (!gAcqui || !lib::gMain)
        return 0;
    auto& m = *lib::gMain;
    // A recording of 64 MiB or more is rare enough to pay for its own room.
    return PrepareLoadRoom(*gAcqui, m.TAcq, OpenOrNull(m.tTmpStep), qsizetype(64) << 20);
}

std::int32_t EditLibraryStep(TAcqui& acqui, int operation, std::int32_t id1, std::int32_t id2)
{
    if (!lib::gMain || !lib::gMain->TAcq.isOpen())
        return -1;
    return acqui.EditStep(operation, id1, id2, lib::gMain->tTmpStep, lib::gMain->TAcq);
}

std::int32_t DeleteRecording(std::int32_t id, db::Table& data, db::Table* posturo, bool posturoMode)
{
    if (!data.isOpen())
        return -1;
    data.refresh();
    if (!data.locate("ID_Acq", id))
        return -1;
    // Only a coupled recording's VP names a series; other kinds keep other values there.
    const bool linked = !posturoMode && data.asInteger("TypeAcq") == kAcqCoupled && posturo && posturo->isOpen();
    const int vp = data.asInteger("VP");
    StorageWrite unit({&data, linked ? posturo : nullptr});
    if (!unit.ok())
        return -1;
    if (linked) {
        posturo->refresh();
        if (posturo->locate("ID_Acq", vp) && !posturo->deleteRecord()) {
            LogStorageError("NBDelete : Posturo", *posturo);
            return -1;
        }
    }
    if (!data.locate("ID_Acq", id) || !data.deleteRecord() || !unit.commit()) {
        LogStorageError("NBDelete", data);
        return -1;
    }
    return 1;
}

std::int32_t DeleteRecording(std::int32_t id)
{
    if (!lib::gMain)
        return -1;
    return DeleteRecording(id, lib::gMain->TAcq, &lib::gMain->TPosturo, lib::gPosturoMode != 0);
}

std::int32_t LoadCurrentRecording(std::int32_t id, std::uint8_t* destination)
{
    if (!gAcqui)
        return -1;
    TAcqui& a = *gAcqui;
    const std::int32_t result = LoadRecording(a, id);
    if (result >= 0 && destination)
        std::memcpy(destination, a.Images.constData(),
                    std::min<std::size_t>(std::size_t(a.NbImages) * a.DimImage, std::size_t(a.Images.size())));
    return result;
}

std::int32_t SaveCurrentModif()
{
    // A step's identifier names no Data.DB row: saving it would overwrite another recording.
    if (!gAcqui || gAcqui->ID_Acq < 0 || gAcqui->StepRow || !lib::gMain)
        return -1;
    return gAcqui->SaveModif(lib::gMain->TAcq);
}

} // namespace norv::engine

