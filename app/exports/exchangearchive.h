#pragma once
// The exchange archive (".NRV"): a password-protected zip file that carries one patient with
// examinations, measurements, recordings and their files between installations. Its tables travel
// as Paradox scratch tables (TmpPat.DB ...); archives of the earlier form of this program carry one
// SQLite file of them instead, still read. Entries are bare file names.
#include "app/exports/paradox.h"
#include "platform/db/schema.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <functional>
#include <QString>
#include <QStringList>

namespace norv::app {

// The entry that held the scratch tables in this program's earlier archives.
inline const QString kScratchFile = QStringLiteral("TmpExchange.sqlite");

// Bounds on what an archive from outside may make us write and read: each entry's size, the
// total, the number of entries, the expansion of an entry past 1 MB, the rows of a scratch table.
// The settings' [Echange] TailleMaxEntreeMo, TailleMaxTotaleMo, NombreMaxEntrees,
// RapportMaxCompression, LignesMaxTable hold them. A practice's largest archive (a patient
// followed for years: some hundred recordings of a few MB, some hundred measurement rows, a few
// long videos of some hundred MB) stays far inside them.
struct ArchiveLimits {
    qint64 entryBytes = 1024LL << 20;
    qint64 totalBytes = 4096LL << 20;
    int entries = 10000;
    int ratio = 500;
    qint64 tableRows = 100000;
    static ArchiveLimits FromSettings();
};

// Told the bytes done and to do; false stops the work.
using ArchiveProgress = std::function<bool(qint64 done, qint64 total)>;

// The scratch tables: TmpPat, TmpExa, TmpBilan, TmpDocs, TmpMes, TmpData, TmpPosturo, TmpProf,
// TmpPath, TmpPres.
QList<db::TableDef> ScratchTables();

// The archives' password: the program settings' [Echange] MotDePasse.
QString ExchangePassword();

// Writes the files `made` in memory and `files` (those that exist) into a new archive at `path`,
// each under its bare name, encrypted; returns the number of entries added, -1 when the archive
// could not be written or the progress stopped it. The archive replaces a file at `path` only once
// complete: a failure, a stop or a kill leaves the earlier one whole and nothing beside it.
int WriteExchangeArchive(const QString& path, const QStringList& files, QString* error = nullptr,
                         const ArchiveProgress& progress = {}, const ParadoxFiles& made = {});

// Extracts every entry of the archive into `folder`. An entry whose name is not a bare file name,
// or that is a link, is skipped, so nothing lands outside the folder. The names extracted; false
// with the reason in French when the archive cannot be read, an entry not decrypted, a bound of
// `limits` is passed or the progress stopped it (then nothing extracted is left).
bool ExtractExchangeArchive(const QString& path, const QString& folder, QStringList& extracted,
                            QString* error = nullptr, const ArchiveLimits& limits = ArchiveLimits::FromSettings(),
                            const ArchiveProgress& progress = {});
// The same, the scratch tables' files (IsScratchTableFile) read into `tables` rather than written
// into the folder, when `tables` is given; bounded by `limits` as the folder is.
bool ExtractExchangeArchive(const QString& path, const QString& folder, QStringList& extracted, ParadoxFiles* tables,
                            QString* error, const ArchiveLimits& limits, const ArchiveProgress& progress = {});

// Whether an entry name is that of a scratch table's file the import reads: its ".DB" or ".MB",
// in any case.
bool IsScratchTableFile(const QString& name);

// Makes the scratch tables of `scratch` (an SQLite database holding ScratchTables()) as Paradox
// tables in memory, appended to `out`. False with the reason.
// `outside` gives the blobs some tables keep out of `scratch`, by table name.
bool MakeScratchTables(QSqlDatabase scratch, ParadoxFiles& out, QString* error = nullptr,
                       const QMap<QString, OutsideBlobs>& outside = {});

// Reads the scratch tables found in an extracted archive into `target` (an empty database): the
// Paradox tables, or the SQLite file of the earlier form, tables only, each of at most `maxRows`
// rows, with the fields they carry (older archives miss some). TmpPat, TmpExa, TmpMes and TmpData
// must be there. False with the reason in French, also when `stopped` says so.
bool ReadScratchTables(const QString& folder, QSqlDatabase target, qint64 maxRows, QString* error = nullptr,
                       const std::function<bool()>& stopped = {});
// The same, the tables' files taken from `tables` first, then from the folder.
// `keep` is offered the blobs of the Paradox tables, as ReadParadoxTable does, with the table's name.
bool ReadScratchTables(const ParadoxFiles& tables, const QString& folder, QSqlDatabase target, qint64 maxRows,
                       QString* error = nullptr, const std::function<bool()>& stopped = {},
                       const std::function<bool(const QString& table, const QString& field, const QVariant& key,
                                                const QByteArray& bytes)>& keep = {});

// Whether an entry name is a bare file name that stays inside the extraction folder.
bool IsBareEntryName(const QString& name);

} // namespace norv::app
