// Posturo.db series: one row per posturology series, its samples raw in `Data` (pairs of
// little-endian 32-bit floats, the platform's pair at a fixed float of each sample), loaded into
// the current series or into a posturology slot.
#include "library/engine/recording/acqui.h"
#include "storage.h"
#include "storagehooks.h"
#include "storagewrite.h"

#include "library/base/globals.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace norv::engine {

namespace {

// A bit in LoadPosturo's `slot`, not a slot number: the 0xFF that a coupled recording's load
// passes has it set, so that series goes to PostSamples, while a plain slot number such as 2 does
// not.
constexpr int kCurrentSeries = 0x80;
// Inclusive on both sides: 200.0 and -200.0 are kept, 200.5 becomes 0.
constexpr float kPlatformLimit = 200.0f;

// The descriptors of a series row.
struct SeriesRow {
    int kind = 0;
    int frequence = 0;
    int duree = 0;
    std::uint8_t typePatient = 0;
    QString codeType;
    QString situation;
    std::uint8_t situationDigit = 0;
    std::uint16_t pointure = 0;
    std::uint16_t taille = 0;
};

// Saturates where a bare cast would wrap: 70000 gives 65535 (not 4464), -5 gives 0.
std::uint16_t ToWord(int v) { return std::uint16_t(std::clamp(v, 0, 0xFFFF)); }

// Throws std::invalid_argument when a number of the row does not read.
SeriesRow ReadSeriesRow(const db::Table& t)
{
    // Filled as a local and returned whole, so a row that throws halfway has changed nothing in
    // the recording or in the sampling threads.
    SeriesRow r;
    r.kind = t.asInteger("TypeAcq");
    r.frequence = t.asInteger("Frequence");
    r.duree = t.asInteger("Duree");
    r.typePatient = std::uint8_t(t.asInteger("TypePatient"));
    r.codeType = t.asString("CodeType");
    r.situation = t.asString("Situation");
    // An empty text gives the null character, which sorts below '0', so it is refused by the same
    // test as a text that starts with a letter.
    const QChar first = r.situation.isEmpty() ? QChar() : r.situation.front();
    if (first < u'0' || first > u'9')
        throw std::invalid_argument("situation without its digit");
    r.situationDigit = std::uint8_t(first.unicode() - u'0');
    r.pointure = ToWord(lib::ParseIntPart(t.asString("Pointure")));
    bool ok = false;
    // The whole trimmed text must be an integer: " 172 " reads as 172, while "172.5" or an empty
    // text throws.
    const int taille = t.asString("Taille").trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("height is no integer");
    r.taille = ToWord(taille);
    return r;
}

// The sampling thread of the mode, whose run length a loaded series sets.
void SetThreadTiming(const SeriesRow& r)
{
    // Only the thread of the current mode is touched; when it does not exist, the timing is
    // dropped without an error.
    if (lib::gPosturoMode) {
        if (lib::gAcqPosturo) {
            lib::gAcqPosturo->Frequency = r.frequence;
            lib::gAcqPosturo->Duration = r.duree;
        }
    } else if (lib::gAcqCouplage) {
        lib::gAcqCouplage->Frequency = r.frequence;
        lib::gAcqCouplage->Duration = r.duree;
    }
}

void SetDescriptors(TAcqui& a, const SeriesRow& r)
{
    a.TypePatient = r.typePatient;
    a.CodeType = r.codeType;
    a.Situation = r.situation;
    a.SituationDigit = r.situationDigit;
    a.Pointure = r.pointure;
    a.Taille = r.taille;
}

// Reads through a byte pointer, so the float needs no alignment and the result is the same on a
// big-endian host.
float ReadFloat(const char* p) { return qFromLittleEndian<float>(p); }

// Keeps the sensor log of the platform run beside the database, under the series' identifier;
// the log is removed only once its copy exists.
void KeepSensorLog(std::int32_t id)
{
    const QString log = lib::resolvePath(lib::gDataPath, "sensor.log");
    if (!lib::gSettings.saveSensor || !QFile::exists(log) || lib::gAliasPath.isEmpty())
        return;
    const QString folder = lib::resolvePath(lib::gAliasPath, "Sensor");
    const QString copy = QDir(folder).filePath(QString::number(id) + ".log");
    // QFile::copy never overwrites, so an older copy under the same identifier would make it fail.
    QFile::remove(copy);
    if (QDir().mkpath(folder) && QFile::copy(log, copy))
        QFile::remove(log);
    else
        lib::LogLine("SavePosturoToTable : sensor.log not copied to " + copy);
}

} // namespace

void RepairPlatformPairs(QByteArray& series, int pairs, int header)
{
    // A pair is two 4-byte floats and `header` counts floats. With 6 pairs a sample is 48 bytes:
    // header 2 puts the platform's pair at bytes 8 to 15, then at 56; header 10 is the last that
    // fits, 11 would need 52 bytes and changes nothing.
    const qsizetype sample = qsizetype(pairs) * 8;
    if (pairs <= 0 || header < 0 || (header + 2) * 4 > sample)
        return;
    // The non-const data() detaches, so bytes shared with another QByteArray are copied before
    // they are written.
    char* bytes = series.data();
    // The bound leaves out a last sample too short to hold its pair.
    for (qsizetype at = qsizetype(header) * 4; at + 8 <= series.size(); at += sample) {
        // A comparison with NaN is false, so a value that is no number is out of range too.
        const auto inRange = [](float v) { return v >= -kPlatformLimit && v <= kPlatformLimit; };
        // The two values are judged apart: a bad x is zeroed while a good y beside it stays.
        const float x = ReadFloat(bytes + at);
        const float y = ReadFloat(bytes + at + 4);
        if (!inRange(x))
            qToLittleEndian(0.0f, bytes + at);
        if (!inRange(y))
            qToLittleEndian(0.0f, bytes + at + 4);
    }
}

void TAcqui::CheckPosturoSamples() { RepairPlatformPairs(PostSamples, PairsPerSample, HeaderValues); }

std::int32_t TAcqui::SavePosturoToTable(db::Table& posturo)
{
    const qsizetype sample = qsizetype(PairsPerSample) * 8;
    if (sample <= 0 || PostSamples.size() % sample != 0) {
        lib::LogLine("SavePosturoToTable : samples cut short, nothing stored");
        return -1;
    }
    // The recording's own rate and a duration of 0 stand when the mode's thread does not exist.
    int frequence = Frequence;
    int duree = 0;
    if (lib::gPosturoMode && lib::gAcqPosturo) {
        frequence = lib::gAcqPosturo->Frequency;
        duree = lib::gAcqPosturo->Duration;
    } else if (!lib::gPosturoMode && lib::gAcqCouplage) {
        frequence = lib::gAcqCouplage->Frequency;
        duree = lib::gAcqCouplage->Duration;
    }

    StorageWrite unit({&posturo});
    if (!unit.ok() || !posturo.append()) {
        LogStorageError("SavePosturoToTable", posturo);
        return -1;
    }
    posturo.setValue("TypeAcq", int(TypeAcq));
    posturo.setValue("ID_Pla", 0);
    posturo.setValue("Frequence", frequence);
    posturo.setValue("Duree", duree);
    posturo.setValue("TypePatient", int(TypePatient));
    posturo.setValue("CodeType", CodeType);
    posturo.setValue("Situation", Situation);
    // Stored as text, the form ReadSeriesRow parses them back from.
    posturo.setValue("Pointure", QString::number(Pointure));
    posturo.setValue("Taille", QString::number(Taille));
    posturo.setValue("Data", PostSamples);
    if (!posturo.post()) {
        LogStorageError("SavePosturoToTable", posturo);
        return -1;
    }
    // No value was set for ID_Acq above: it is read back from the posted row.
    const std::int32_t id = posturo.asInteger("ID_Acq");
    if (!unit.commit()) {
        LogStorageError("SavePosturoToTable", posturo);
        return -1;
    }
    // Outside this mode ID_Acq keeps naming the pressure recording; the caller gets the series'
    // identifier from the return value alone.
    if (lib::gPosturoMode)
        ID_Acq = id;
    // `id` is captured by value, so the callback depends on nothing of this call's frame.
    db::afterCommit(posturo.database(), [id] { KeepSensorLog(id); });
    return id;
}

// Returns the series' size in bytes, -2 when the table is closed or has no such row, -4 for an
// empty series, and -3 for an unusable slot, a cut sample or an unreadable row. Every failure
// returned before SetThreadTiming leaves the recording as it was. Load turns any negative value
// into its own -5.
std::int32_t TAcqui::LoadPosturo(std::int32_t id, db::Table& posturo, int slot)
{
    if (!posturo.isOpen())
        return -2;
    posturo.refresh();
    if (!posturo.locate("ID_Acq", id))
        return -2;
    const bool current = (slot & kCurrentSeries) != 0;
    try {
        const SeriesRow row = ReadSeriesRow(posturo);
        QByteArray series = posturo.asBlob("Data");
        // Slots count from 1. The range is tested first, so the arrays are never indexed with slot
        // - 1 out of bounds.
        const bool slotReady =
            slot >= 1 && slot <= std::min(Slots, kPostSlotMax) && PostRaw[slot - 1] && PostCurves[slot - 1];
        if (!current && !slotReady)
            return -3;
        if (series.isEmpty())
            return -4;
        const qsizetype sample = qsizetype(PairsPerSample) * 8;
        if (sample <= 0 || series.size() % sample != 0) {
            lib::LogLine(QString("LoadPosturo %1 : series cut short").arg(id));
            return -3;
        }
        QByteArray curves;
        if (current) {
            // Only the current series is repaired; a slot keeps its samples as stored.
            RepairPlatformPairs(series, PairsPerSample, HeaderValues);
        } else {
            // Sized like the series before the hook runs; without a hook the curves stay all zero.
            curves = QByteArray(series.size(), '\0');
            // `taille` is in centimetres and the hook wants metres: 172 becomes 1.72.
            if (StorageHooks::ConvertSeries)
                StorageHooks::ConvertSeries(*this, series, curves, row.taille * 0.01, row.frequence);
        }

        // Read and converted: the series replaces what the recording held.
        SetThreadTiming(row);
        // A coupled load comes here outside this mode and must keep its own identifier, type and
        // image count.
        if (lib::gPosturoMode) {
            ID_Acq = id;
            TypeAcq = std::uint8_t(row.kind);
            // The duration is in milliseconds: 100 Hz over 30000 ms gives 3000. The product is
            // taken in 64 bits, since a 32-bit one could overflow before the clamp.
            NbImages = ToWord(int(std::clamp<qint64>(qint64(row.frequence) * row.duree / 1000, 0, 0xFFFF)));
        }
        SetDescriptors(*this, row);
        // Taken before the moves below, which leave `series` without its bytes.
        const std::int32_t size = std::int32_t(series.size());
        if (current) {
            PostSamples = std::move(series);
        } else {
            *PostRaw[slot - 1] = std::move(series);
            *PostCurves[slot - 1] = std::move(curves);
            PostIds[slot - 1] = id;
            PostRates[slot - 1] = row.frequence;
        }
        Valid = 1;
        return size;
    } catch (const std::exception& e) {
        lib::LogLine(QString("LoadPosturo %1 : %2").arg(id).arg(QString::fromUtf8(e.what())));
        return -3;
    }
}

// Takes over a series' descriptors and timing only: samples, identifier and Valid stay as they
// are. Returns 1, or -1 on any failure.
std::int32_t TAcqui::LoadPosturoParams(std::int32_t id, db::Table& posturo)
{
    if (!posturo.isOpen())
        return -1;
    posturo.refresh();
    if (!posturo.locate("ID_Acq", id))
        return -1;
    try {
        const SeriesRow row = ReadSeriesRow(posturo);
        SetThreadTiming(row);
        SetDescriptors(*this, row);
        if (lib::gPosturoMode)
            Frequence = row.frequence;
        return 1;
    } catch (const std::exception& e) {
        lib::LogLine(QString("LoadPosturoParams %1 : %2").arg(id).arg(QString::fromUtf8(e.what())));
        return -1;
    }
}

} // namespace norv::engine
